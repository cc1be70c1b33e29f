// topicpop-build over small sources, each showing one rule: the files it
// writes, byte for byte, or the messages it prints instead; a library of
// many topics as the checker and the previewer see it; the samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"
#include "tools/common/cp437.h"

namespace fs = std::filesystem;

namespace {

// "word00 word01 ...": ten words fill a page line of 70 columns.
std::string words(int count) {
    // A word takes 6 columns, so ten with their blanks take 10 * 6 + 9 = 69, and an eleventh would
    // need 76. From word100 on a word takes 7: the last five of words(105) need 5 * 7 + 4 = 39 and
    // still fit one line, as wrapped() has them, but above 108 words the ten to a line no longer
    // holds.
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Room for "word", three digits and the closing zero. snprintf cuts off what is longer, so
        // words stay whole and distinct up to a count of 1000.
        char word[8];
        std::snprintf(word, sizeof word, "word%02d", i);
        // The blank goes before each word but the first, so the text ends without one and a case
        // can put its own "\n" or more text right behind it. A count of 0 gives an empty text.
        text += (i ? " " : "") + std::string(word);
    }
    return text;
}

// The lines words(count) wraps to.
std::vector<std::string> wrapped(int count) {
    std::vector<std::string> lines;
    // Each turn takes the next ten words, and std::min ends the last line at count: 25 words give
    // lines of 10, 10 and 5, and 105 give ten full lines and one of five. A count of 0 gives no
    // line at all.
    for (int first = 0; first < count; first += 10) {
        std::string line;
        for (int i = first; i < std::min(count, first + 10); ++i) {
            char word[8];
            std::snprintf(word, sizeof word, "word%02d", i);
            // No blank at either end of a line: the one between word09 and word10 is gone, since
            // the wrap falls there.
            line += (i > first ? " " : "") + std::string(word);
        }
        lines.push_back(line);
    }
    return lines;
}

// A source of one page topic under a title.
std::string page_source(const std::string& text) { return "# Help\n\n## Page\n\n" + text; }

// The main menu of page_source, and its page.
library_files page_library(const std::vector<std::string>& page) {
    // Fits a page_source() text that ends up in one page file, however many pages that has: the
    // breaks are ".pg" lines within page. The names follow from the fixed headings, "Help" for the
    // title and "Page" for page.txt. A topic that goes on in page2.txt needs its files listed in
    // full.
    return {{"mainhelp.mnu", dos_lines({".title:Help", "page.txt:Page"})}, {"page.txt", dos_lines(page)}};
}

// Some cases build on this text: one adds "; the addresses of 1 link left out" behind it, another
// cuts its last 10 characters, "0 warnings", to put "1 warning" there. A change to how it ends
// must be carried over to both.
const std::string built_one_page = "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings";
const std::string built_two_pages = "source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings";
// Stands behind the one error line of a refused build; such a case has status 1 and an empty
// written.
const std::string not_written_one_error = "source.md: 1 error, 0 warnings: nothing written";

// The cases fill these fields by position, so a new field belongs at the end, with a default, or
// every case has to change. The last two have defaults, as most builds start with an empty lib and
// no option.
struct build_case {
    const char* name;
    // Put into source.md byte for byte, so that a case can hold bytes that are not UTF-8.
    std::string source;
    // Given without line ends. The whole output is compared, so a message too many, one missing or
    // two in another order fails the case.
    std::vector<std::string> expected;  // every line printed, the summary last
    int status;
    // Left empty for a build that is refused; expect_build then wants lib to hold what it held
    // before. For a build that succeeds, these names are also the ones its record must list.
    library_files written;   // what the build adds to lib
    // May include the builder's record, under build_record, which makes lib a folder that an
    // earlier build wrote.
    library_files before{};  // what lib held before
    // Goes into the command directly before "source.md", so it has to end with a blank, as
    // "--force " does.
    std::string options{};
};

// The library's files; the builder's record of them is compared apart.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    // Keyed by bare file name. A map is sorted, so two folders compare equal whatever order the
    // directory is read in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The record is in no case's written, so keeping it here would make every successful build
        // differ from what is wanted.
        if (entry.path().filename() == build_record) continue;
        files[entry.path().filename().string()] = file_text(entry.path());
    }
    return files;
}

// Runs one case from start to end: fills lib, builds, then compares the output, the exit status,
// the files and, if the build succeeded, the record. The checks are EXPECTs, so a wrong message
// does not hide a wrong file.
void expect_build(const build_case& c) {
    // The cases of a test share this code, so a failure needs the name to tell which of them it
    // belongs to.
    SCOPED_TRACE(c.name);
    scratch_library library(c.before);
    // The stream is a temporary and closes at the end of this statement, so the source is complete
    // on disk before the builder starts. It lies beside lib, and the command changes to that
    // folder first: that is why the messages name plain "source.md" and "lib" and not a scratch
    // path.
    std::ofstream(library.parent / "source.md", std::ios::binary) << c.source;
    // A layout that never ends fails here rather than stalling the tests.
    command_result r = run_command("cd " + library.parent.string() + " && timeout 60 " BUILD_TOOL " " + c.options +
                                   "source.md -o lib");
    // Each line gets its line end here, the last one too, since the builder ends its summary with
    // one.
    std::string expected;
    for (const auto& line : c.expected) expected += line + "\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, c.status);
    // Starts from what lib held, for a build must leave the files it does not write. With
    // notes.txt before and --force, wanted becomes mainhelp.mnu, notes.txt and page.txt; for a
    // refused build it stays what lib held, which shows that nothing was touched.
    std::map<std::string, std::string> wanted(c.before.begin(), c.before.end());
    // folder_files() leaves the record out, so it must go from this side as well.
    wanted.erase(build_record);
    // Assigned and not inserted: a file of the same name from before, such as page.txt holding
    // "old", must have the new bytes.
    for (const auto& [name, bytes] : c.written) wanted[name] = bytes;
    EXPECT_EQ(folder_files(library.folder()), wanted);
    // A refused build writes no library, so there is no list of written names to compare.
    if (c.status != 0) return;
    std::set<std::string> written;
    for (const auto& [name, bytes] : c.written) written.insert(name);
    // Compared with written alone and not with wanted: a file like notes.txt that --force leaves
    // in place must not be recorded as the builder's own.
    EXPECT_EQ(recorded_names(library.folder()), written);
}

}  // namespace

// Names made from headings keep at most 8 characters before the dot: "Introduction" gives
// introduc.txt. If that name is taken, a number replaces the end, so "Printing paper" becomes
// printin2.txt behind printing.txt; "Con" becomes con2.txt because DOS keeps CON for a device. A
// name given as {#...} is not mended like this: a clash or a device name there is an error.
TEST(Builder, MenusAndNames) {
    // Six topics overflow a menu in two ways. The main menu groups them evenly, 3 and 3, into
    // menus named "One to Three" and "Four to Six"; a menu below it keeps five and goes on with
    // the sixth in "Menu (2)". Either warning points at the sixth heading's text: 13:4 is the line
    // of "## Six", behind the two marks and the blank, and 15:5 that of "### F", behind three.
    const build_case cases[] = {
        {"five topics", "# Help\n\n## One\n\nOne.\n\n## Two\n\nTwo.\n\n## Three\n\nThree.\n\n## Four\n\nFour.\n\n"
                        "## Five\n\nFive.\n",
         {"source.md: 6 files, 5 pages written to lib: 0 errors, 0 warnings"}, 0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "one.txt:One", "two.txt:Two", "three.txt:Three",
                                      "four.txt:Four", "five.txt:Five"})},
          {"one.txt", dos_lines({"One."})}, {"two.txt", dos_lines({"Two."})}, {"three.txt", dos_lines({"Three."})},
          {"four.txt", dos_lines({"Four."})}, {"five.txt", dos_lines({"Five."})}}},
        {"six topics are grouped in order into two menus",
         "# Help\n\n## One\nA.\n## Two\nB.\n## Three\nC.\n## Four\nD.\n## Five\nE.\n## Six\nF.\n",
         {"source.md:13:4: warning: the main menu would hold 6 topics, more than five: they are grouped in order into "
          "menus of up to five",
          "source.md: 9 files, 6 pages written to lib: 0 errors, 1 warning; 6 topics grouped into 2 menus"},
         0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "one.mnu:One to Three", "four.mnu:Four to Six"})},
          {"one.mnu", dos_lines({".title:One to Three", "one.txt:One", "two.txt:Two", "three.txt:Three"})},
          {"four.mnu", dos_lines({".title:Four to Six", "four.txt:Four", "five.txt:Five", "six.txt:Six"})},
          {"one.txt", dos_lines({"A."})}, {"two.txt", dos_lines({"B."})}, {"three.txt", dos_lines({"C."})},
          {"four.txt", dos_lines({"D."})}, {"five.txt", dos_lines({"E."})}, {"six.txt", dos_lines({"F."})}}},
        {"a topic with ### topics is a menu of its own",
         "# Help\n\n## Printing\n\n### Choosing a printer\n\nLaser or ink.\n\n### Paper {#sizes.txt}\n\nA4.\n",
         {"source.md: 4 files, 2 pages written to lib: 0 errors, 0 warnings"}, 0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "printing.mnu:Printing"})},
          {"printing.mnu", dos_lines({".title:Printing", "choosing.txt:Choosing a printer", "sizes.txt:Paper"})},
          {"choosing.txt", dos_lines({"Laser or ink."})}, {"sizes.txt", dos_lines({"A4."})}}},
        {"a menu of six ### topics goes on in a second beside it",
         "# Help\n\n## Menu\n\n### A\nA.\n### B\nB.\n### C\nC.\n### D\nD.\n### E\nE.\n### F\nF.\n",
         {"source.md:15:5: warning: menu \"Menu\" would hold 6 topics, more than five: it goes on in \"Menu (2)\" "
          "beside it",
          "source.md: 9 files, 6 pages written to lib: 0 errors, 1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "menu.mnu:Menu", "menu2.mnu:Menu (2)"})},
          {"menu.mnu", dos_lines({".title:Menu", "a.txt:A", "b.txt:B", "c.txt:C", "d.txt:D", "e.txt:E"})},
          {"menu2.mnu", dos_lines({".title:Menu (2)", "f.txt:F"})},
          {"a.txt", dos_lines({"A."})}, {"b.txt", dos_lines({"B."})}, {"c.txt", dos_lines({"C."})},
          {"d.txt", dos_lines({"D."})}, {"e.txt", dos_lines({"E."})}, {"f.txt", dos_lines({"F."})}}},
        {"made names stay unique, and DOS devices are left out",
         "## Printing\n\nA.\n\n## Printing paper\n\nB.\n\n## Con\n\nC.\n\n## Über alles\n\nD.\n",
         {"source.md: 5 files, 4 pages written to lib: 0 errors, 0 warnings"}, 0,
         {{"mainhelp.mnu", dos_lines({"printing.txt:Printing", "printin2.txt:Printing paper", "con2.txt:Con",
                                      "uber.txt:\x9A" "ber alles"})},
          {"printing.txt", dos_lines({"A."})}, {"printin2.txt", dos_lines({"B."})}, {"con2.txt", dos_lines({"C."})},
          {"uber.txt", dos_lines({"D."})}}},
        // The message quotes the heading in UTF-8, as the source has it.
        {"a name clash", "# Help\n\n## \xC3\x84rger {#same.txt}\n\nA.\n\n## B {#SAME.TXT}\n\nB.\n",
         {"source.md:7:6: error: \"SAME.TXT\" is already the name of \"\xC3\x84rger\" at line 3", not_written_one_error},
         1, {}},
        {"given names TOPICPOP cannot use",
         "## A {#toolongname.txt}\n\nA.\n\n## B {#b.mnu}\n\nB.\n\n## C {#aux.txt}\n\nC.\n\n## D {#mainhelp.mnu}\n\nD.\n",
         {"source.md:1:6: error: \"toolongname.txt\" is 15 characters: TOPICPOP opens names of at most 12",
          "source.md:5:6: error: \"b.mnu\" names a menu file, but the topic is a page: TOPICPOP would read it as a "
          "menu",
          "source.md:9:6: error: \"aux.txt\" is a name DOS keeps for a device: TOPICPOP will not open it",
          "source.md:13:6: error: \"mainhelp.mnu\" is the main menu's name",
          "source.md: 4 errors, 0 warnings: nothing written"},
         1, {}},
        {"the name rule as it is", "## A {#my.pg.txt}\n\nA.\n\n## B {#my-page.txt}\n\nB.\n",
         {"source.md:1:6: error: \"my.pg.txt\" is not a DOS name TOPICPOP opens: each part, up to a backslash, is 1 "
          "to 8 characters, then may have a dot and 1 to 3 more, without blanks or any of \"*+,./:;<=>?[]|",
          not_written_one_error},
         1, {}},
        {"text before the first ## is a page of its own, named after the title",
         "# Help\n\nWelcome.\n\n## Page\n\nText.\n",
         {"source.md:3:1: warning: text between the title and the first topic: a page of its own, \"Help\", first in "
          "its menu",
          "source.md: 3 files, 2 pages written to lib: 0 errors, 1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "help.txt:Help", "page.txt:Page"})},
          {"help.txt", dos_lines({"Welcome."})}, {"page.txt", dos_lines({"Text."})}}},
        {"the title's own text is told of once",
         "# Help\n\n```\n" + std::string(71, 'c') + "\n```\n\n## Page\n\nText.\n",
         {"source.md:3:1: warning: text between the title and the first topic: a page of its own, \"Help\", first in "
          "its menu",
          "source.md:4:71: warning: code line is 71 columns wide, more than the 70 of a page line: wrapped, its rest "
          "behind \xC2\xBB (told once a block)",
          "source.md: 3 files, 2 pages written to lib: 0 errors, 2 warnings"},
         0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "help.txt:Help", "page.txt:Page"})},
          {"help.txt", dos_lines({std::string(70, 'c'), "\xAF c"})}, {"page.txt", dos_lines({"Text."})}}},
        {"and without a title, \"Introduction\"", "Welcome.\n\n## Page\n\nText.\n",
         {"source.md:1:1: warning: text before the first heading: a page of its own, \"Introduction\", first in its "
          "menu",
          "source.md: 3 files, 2 pages written to lib: 0 errors, 1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({"introduc.txt:Introduction", "page.txt:Page"})},
          {"introduc.txt", dos_lines({"Welcome."})}, {"page.txt", dos_lines({"Text."})}}},
        {"text between a ## and its first ### is the first page of its menu",
         "## Menu\n\nIntro.\n\n### Sub\n\nText.\n",
         {"source.md:3:1: warning: text between the heading \"Menu\" and its first sub-heading: a page of its own, "
          "\"Menu\", first in its menu",
          "source.md: 4 files, 2 pages written to lib: 0 errors, 1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({"menu.mnu:Menu"})},
          {"menu.mnu", dos_lines({".title:Menu", "menu.txt:Menu", "sub.txt:Sub"})},
          {"menu.txt", dos_lines({"Intro."})}, {"sub.txt", dos_lines({"Text."})}}},
        {"a topic text wider than a menu shows is cut, and its page shows it whole",
         "## " + std::string(51, 'x') + "\n\nText.\n",
         {"source.md:1:4: warning: topic text is 51 columns: the menu shows the first 50, \"" + std::string(50, 'x') +
              "\", and its page the whole heading",
          built_one_page.substr(0, built_one_page.size() - 10) + "1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({"xxxxxxxx.txt:" + std::string(50, 'x')})},
          {"xxxxxxxx.txt", dos_lines({std::string(51, 'x'), "", "Text."})}}},
    };
    // Each case gets a scratch library of its own in expect_build, so the cases do not depend on
    // their order, and all of them run even if one fails.
    for (const auto& c : cases) expect_build(c);
}

TEST(Builder, Pages) {
    // Named for the lines they wrap to: 25 words make 3 lines, 15 words make 2.
    const std::string p3 = words(25), p2 = words(15);
    // The widths are worked out for 70 columns. In the list, "- " before ten words makes 71, so
    // word09 moves down: substr(0, 62) is nine words and substr(63) the tenth. 60 x and "
    // abcdefgh" make 69, so ".pg" would begin the next line and be taken for a page break; the
    // word before goes down with it. The wide table is 3 + 2 + 75 = 80 columns, so its second
    // column shrinks to 70 - 5 = 65 and the 12 b go to a line of their own.
    const build_case cases[] = {
        {"five pages", page_source("Page 1.\n\n---\n\nPage 2.\n\n---\n\nPage 3.\n\n---\n\nPage 4.\n\n---\n\nPage 5.\n"),
         {"source.md: 2 files, 5 pages written to lib: 0 errors, 0 warnings"}, 0,
         page_library({"Page 1.", ".pg", "Page 2.", ".pg", "Page 3.", ".pg", "Page 4.", ".pg", "Page 5."})},
        {"a sixth page goes on in a second page file, after the first in its menu",
         page_source("Page 1.\n\n---\n\nPage 2.\n\n---\n\nPage 3.\n\n---\n\nPage 4.\n\n---\n\nPage 5.\n\n---\n\n"
                     "Page 6.\n"),
         {"source.md:25:1: warning: topic \"Page\" is longer than five pages: it goes on in \"Page (2)\", after it in "
          "its menu",
          "source.md: 3 files, 6 pages written to lib: 0 errors, 1 warning"},
         0,
         {{"mainhelp.mnu", dos_lines({".title:Help", "page.txt:Page", "page2.txt:Page (2)"})},
          {"page.txt", dos_lines({"Page 1.", ".pg", "Page 2.", ".pg", "Page 3.", ".pg", "Page 4.", ".pg", "Page 5."})},
          {"page2.txt", dos_lines({"Page 6."})}}},
        {"a paragraph that would straddle two pages starts the next",
         page_source(p3 + "\n\n" + p3 + "\n\n" + p3 + "\n"), {built_two_pages}, 0,
         page_library(joined({wrapped(25), {""}, wrapped(25), {".pg"}, wrapped(25)}))},
        {"a paragraph longer than a page runs on",
         page_source(p3 + "\n\n" + words(105) + "\n"), {built_two_pages}, 0,
         [] {
             // The page that fills up ends with a page break all the same.
             std::vector<std::string> lines = joined({wrapped(25), {""}, wrapped(105)});
             // The first paragraph and the blank take 4 lines, so 6 of the second's 11 lines fit
             // on page 1 and 5 go on page 2. Moving it whole to the next page would not help,
             // since 11 lines exceed any page.
             lines.insert(lines.begin() + 10, ".pg");
             return page_library(lines);
         }()},
        {"nor leaves its last line alone on a page", page_source(words(105) + "\n"), {built_two_pages}, 0,
         [] {
             // 105 words wrap to 11 lines, one more than a page holds.
             std::vector<std::string> lines = wrapped(105);
             // After 9 lines and not 10: a full first page would leave the eleventh line alone on
             // the second, so the break comes one line early and the pages hold 9 and 2.
             lines.insert(lines.begin() + 9, ".pg");
             return page_library(lines);
         }()},
        {"nor its first line alone at the foot of one",
         page_source(p3 + "\n\n" + p2 + "\n\n" + words(5) + "\n\n```\n" + dos_lines(numbered_lines(1, 12)) + "```\n"),
         {"source.md: 2 files, 3 pages written to lib: 0 errors, 0 warnings"}, 0,
         page_library(joined({wrapped(25), {""}, wrapped(15), {""}, wrapped(5), {".pg"}, numbered_lines(1, 10), {".pg"},
                              numbered_lines(11, 12)}))},
        {"no page begins with a blank line",
         page_source(p3 + "\n\n" + p3 + "\n\n" + p2 + "\n\n" + p2 + "\n"), {built_two_pages}, 0,
         page_library(joined({wrapped(25), {""}, wrapped(25), {""}, wrapped(15), {".pg"}, wrapped(15)}))},
        {"a heading stays with what follows it",
         page_source(p3 + "\n\n" + p3 + "\n\n#### Heading\n\n" + p2 + "\n"), {built_two_pages}, 0,
         page_library(joined({wrapped(25), {""}, wrapped(25), {".pg", "Heading", ""}, wrapped(15)}))},
        {"lists keep their marks and hang their lines",
         page_source("- " + p2 + "\n- short\n  1. nested\n\n10. ten\n"), {built_one_page}, 0,
         page_library({"- " + wrapped(15)[0].substr(0, 62), "  " + wrapped(15)[0].substr(63) + " " + wrapped(15)[1],
                       "- short", "  1. nested", "", "10. ten"})},
        {"code and link marks go, the text stays; emphasis stays as typed; an address out of the document is shown",
         page_source("Some *stressed*, **strong** and `coded` text, a [link](keys.txt), snake_case_name and "
                     "2 * 3 and \\*stars\\*, the [site](http://x.org).\n"),
         {built_one_page + "; the addresses of 1 link left out"}, 0,
         page_library({"Some *stressed*, **strong** and coded text, a link, snake_case_name",
                       "and 2 * 3 and \\*stars\\*, the site <http://x.org>."})},
        {"a word that would begin a line with .pg takes the word before with it",
         page_source(std::string(60, 'x') + " abcdefgh .pg and more\n"), {built_one_page}, 0,
         page_library({std::string(60, 'x'), "abcdefgh .pg and more"})},
        {"code and tables line for line",
         page_source("```\ncode\tline\n  kept\n```\n\n| Key | Does | N |\n|---|:-:|--:|\n| F1 | first thing | 1 |\n"
                     "| Esc | close | 100 |\n"),
         {built_one_page}, 0,
         page_library({"code    line", "  kept", "", "Key     Does        N", "---  -----------  ---",
                       "F1   first thing    1", "Esc     close     100"})},
        {"a wide table narrows its widest column and wraps its cells",
         page_source("| Key | Does |\n|---|---|\n| F1 | " + words(9) + " " + std::string(12, 'b') + " |\n| F2 | short |\n"),
         {"source.md:5:1: warning: table is 80 columns wide, more than the 70 of a page line: its cells are wrapped "
          "to fit",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"},
         0,
         page_library({"Key  Does", "---  " + std::string(65, '-'), "F1   " + words(9), "     " + std::string(12, 'b'),
                       "F2   short"})},
        {"a wide code line is wrapped at a blank, its rest behind a mark",
         page_source("```\n" + std::string(60, 'c') + " " + std::string(20, 'd') + "\n" + std::string(71, 'e') +
                     "\n```\n"),
         {"source.md:6:71: warning: code line is 81 columns wide, more than the 70 of a page line: wrapped, its rest "
          "behind \xC2\xBB (told once a block)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"},
         0,
         page_library({std::string(60, 'c'), "\xAF " + std::string(20, 'd'), std::string(70, 'e'), "\xAF e"})},
        // The reader splits each line in two, so it pages otherwise than the
        // lines count: the layout must still come to an end.
        {"code lines too long for one read are wrapped too",
         page_source("Text.\n\n```\n" + repeated(6, std::string(120, 'c') + "\n") + "```\n"),
         {"source.md:8:71: warning: code line is 120 columns wide, more than the 70 of a page line: wrapped, its rest "
          "behind \xC2\xBB (told once a block)",
          "source.md: 2 files, 2 pages written to lib: 0 errors, 1 warning"},
         0,
         [] {
             // The paragraph and its blank take 2 of the first page's 10 lines.
             std::vector<std::string> lines{"Text.", ""};
             for (int k = 0; k < 6; ++k) {
                 // Each code line makes two page lines, so four of them fill the page: 2 + 4 * 2 =
                 // 10. The last two start page 2, and no code line is parted from its rest.
                 if (k == 4) lines.push_back(".pg");
                 lines.push_back(std::string(70, 'c'));
                 // The mark and its blank stand before the 50 characters left of 120. AFh is the
                 // byte in the PC's set for the mark that the warning shows in UTF-8 as C2h BBh.
                 lines.push_back("\xAF " + std::string(50, 'c'));
             }
             return page_library(lines);
         }()},
        {"a code line that TOPICPOP takes for a page break", page_source("```\n.end\n```\n"),
         {"source.md:6:1: error: code line begins with \".end\", which TOPICPOP takes for the end of a page",
          not_written_one_error},
         1, {}},
        {"a page break with no text behind it", page_source("Text.\n\n---\n"),
         {"source.md:7:1: warning: page break behind all the topic's text: left out",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"},
         0, page_library({"Text."})},
        {"a list counting from 2 does not break a paragraph", page_source("In\n2024. we moved.\n"), {built_one_page},
         0, page_library({"In 2024. we moved."})},
        {"a table row with more cells than its head", page_source("| A |\n|---|\n| a | b |\n"),
         {"source.md:7:5: warning: table row has 2 cells and its head 1: the cells from this | on are left out; to "
          "keep a | in a cell, write it in code, `DIR|MORE`, or as \\| behind a blank",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"},
         0, page_library({"A", "-", "a"})},
        {"a line of ***, ___ or * * * starts a page as --- does",
         page_source("One.\n\n***\n\nTwo.\n\n___\n\nThree.\n\n * * *\n\nFour.\n"),
         {"source.md: 2 files, 4 pages written to lib: 0 errors, 0 warnings"}, 0,
         page_library({"One.", ".pg", "Two.", ".pg", "Three.", ".pg", "Four."})},
        {"a topic without text", "## Empty\n\n## Full\n\nText.\n",
         {"source.md:1:4: error: empty file: TOPICPOP shows an empty page", not_written_one_error}, 1, {}},
    };
    for (const auto& c : cases) expect_build(c);
}

// Sources and messages are in UTF-8, while the files written are in the PC's set: \xC3\xA9 in a
// source is \x82 on the page. Some literals are split, as in "\x9C" "c", because a \x escape takes
// in every hex digit that follows it; joined, the c would become part of the number.
TEST(Builder, Characters) {
    // Columns in the messages count characters and not bytes: in "caf\xC3\xA9 caf\xE9" the first
    // accented letter has two bytes but one column, so the stray E9h is at column 9. Tabs in code
    // go to the next multiple of 8: "one" ends at column 11 and "two" starts behind 16, five
    // blanks later, while "12345678" already stands on a stop and gets eight. Two tabs in one
    // paragraph bring one warning, at the first; the list item's tab brings its own.
    const build_case cases[] = {
        {"UTF-8 dashes, quotes and the PC's own characters",
         page_source("a \xE2\x80\x94 b \xE2\x80\x93 \xE2\x80\x9C" "c\xE2\x80\x9D \xE2\x80\x98" "d\xE2\x80\x99 e"
                     "\xE2\x80\xA6 caf\xC3\xA9 \xC2\xBD \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 1\xC2\xA0" "000\n"),
         {built_one_page}, 0,
         page_library({"a -- b - \"c\" 'd' e... caf\x82 \xAB \xC9\xCD\xBB 1 000"})},
        {"an emoji", page_source("smile \xF0\x9F\x98\x80 here\n"),
         {"source.md:5:7: error: U+1F600 \xF0\x9F\x98\x80 has no character in the IBM PC set (code page 437)",
          not_written_one_error},
         1, {}},
        {"a character TOPICPOP expands as a tab", page_source("No\xC3\xABl\n"),
         {"source.md:5:3: error: \xC3\xAB is byte 89h in the IBM PC set, which TOPICPOP expands as a tab",
          not_written_one_error},
         1, {}},
        {"a stray byte in UTF-8", page_source("caf\xC3\xA9 caf\xE9\n"),
         {"source.md:5:9: error: byte E9h is not UTF-8", not_written_one_error}, 1, {}},
        // Once for the file, and no character for C4h B3h, "\xE2\x94\x80\xE2\x94\x82" in CP437.
        {"a source a DOS editor saved", page_source("Gr\x94\xE1" "e\n\n\xDA\xC4\xB3 caf\x82 \xC4\xB3\n"),
         {"source.md:1:1: error: the source is not UTF-8: its bytes from 80h on, the first 94h at line 5, column 3, "
          "are those of a DOS code page, as a DOS editor saves it, by the look of them: convert it with iconv -f "
          "CP437 -t UTF-8",
          not_written_one_error},
         1, {}},
        {"or Windows", page_source("\x93Quoted\x94 text \x96 and caf\xE9s\n"),
         {"source.md:1:1: error: the source is not UTF-8: its bytes from 80h on, the first 93h at line 5, column 1, "
          "are those of Windows-1252 or Latin-1 by the look of them: convert it with iconv -f CP1252 -t UTF-8",
          not_written_one_error},
         1, {}},
        {"tabs expand as TOPICPOP expands them", page_source("```\n\tone\ttwo\n12345678\tnine\n```\n"),
         {built_one_page}, 0, page_library({"        one     two", "12345678        nine"})},
        // Once a paragraph: its lines are wrapped, their columns gone.
        {"and a tab inside a paragraph, which is wrapped, is told",
         page_source("Name\tValue\nA\t1\n\n- B\t2\n"),
         {"source.md:5:5: warning: a tab inside a paragraph shows as one blank, as any blanks between words do, "
          "since the paragraph is wrapped; to keep the text in columns, write it as code (four blanks in front) or "
          "as a table",
          "source.md:8:4: warning: a tab inside a paragraph shows as one blank, as any blanks between words do, "
          "since the paragraph is wrapped; to keep the text in columns, write it as code (four blanks in front) or "
          "as a table",
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"},
         0, page_library({"Name Value A 1", "", "- B 2"})},
    };
    for (const auto& c : cases) expect_build(c);
}

// The source is the same throughout; what varies is what lib held before and whether --force is
// given.
TEST(Builder, TheFolderItWrites) {
    const std::string source = page_source("Text.\n");
    const library_files built = page_library({"Text."});
    // The record decides whose files those in lib are. Listed there, mainhelp.mnu and page.txt are
    // replaced without --force; notes.txt with no record gets the build refused. --force allows
    // files beside the library but not PAGE.TXT, since DOS ignores case and the two names would be
    // one file there.
    const build_case cases[] = {
        {"a folder that holds other files is refused", source,
         {"lib: error: holds 1 file this build does not write (notes.txt): --force writes beside them",
          not_written_one_error},
         1, {}, {{"notes.txt", "mine"}}},
        // The files counted are the ones written, not the author's beside them.
        {"--force writes beside them and leaves them", source,
         {"lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (notes.txt)",
          built_one_page},
         0, built, {{"notes.txt", "mine"}}, "--force "},
        {"its own files are written again", source, {built_one_page}, 0, built,
         {{build_record, "mainhelp.mnu\npage.txt\n"}, {"mainhelp.mnu", "old"}, {"page.txt", "old"}}},
        {"a name that differs in case alone cannot stay, even with --force", source,
         {"lib: error: holds PAGE.TXT, which DOS takes for the page.txt this build writes: rename or remove it",
          not_written_one_error},
         1, {}, {{"PAGE.TXT", "mine"}}, "--force "},
    };
    for (const auto& c : cases) expect_build(c);
}

// expect_build() passes -o lib, so this test has to run the builder itself.
TEST(Builder, WithoutOutputFolderBesideItsSource) {
    // Without -o the library goes beside its source, named after it.
    scratch_library library({});
    std::ofstream(library.parent / "help.md") << page_source("Text.\n");
    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " help.md");
    EXPECT_EQ(r.output, "help.md: 2 files, 1 page written to help: 0 errors, 0 warnings\n");
    // The summary only says where the library went; this looks for its main menu there.
    EXPECT_TRUE(fs::exists(library.parent / "help" / "mainhelp.mnu"));
}

// The sample library is what its source builds, byte for byte.
TEST(Builder, SamplesAreBuiltFromTheirSource) {
    scratch_library library({});
    command_result r = run_command(BUILD_TOOL " " SOURCE_DIR "/docs/samples.md -o " + library.folder().string());
    EXPECT_EQ(r.status, 0) << r.output;
    // The maps are compared whole, so it also fails when samples/ holds a file that its source no
    // longer makes, or lacks one that it does.
    EXPECT_EQ(folder_files(library.folder()), folder_files(SOURCE_DIR "/samples"))
        << "rebuild samples/ with: build/topicpop-build docs/samples.md -o samples";
}

// A help library of many topics for a line editor, with every kind of
// text, as the checker and the previewer take it.
TEST(Builder, ALibraryOfManyTopics) {
    scratch_library library({});
    const std::string folder = library.folder().string();
    command_result built = run_command(BUILD_TOOL " " SOURCE_DIR "/tests/tools/sources/lineedit.md -o " + folder);
    EXPECT_EQ(built.status, 0) << built.output;
    // Only the end is compared, for the line starts with the source's path, which depends on where
    // the tree lies. The leading blank keeps a count such as 128 from passing as 28.
    EXPECT_TRUE(built.output.ends_with(" 28 files, 30 pages written to " + folder + ": 0 errors, 0 warnings\n"))
        << built.output;
    command_result checked = run_command(CHECK_TOOL " " + folder);
    // The checker must count the same 28 files and 30 pages as the builder, and as the output is
    // compared whole, it may print no message above its summary.
    EXPECT_EQ(checked.output, folder + ": 28 files, 30 pages: 0 errors, 0 warnings\n");

    // Each row names the keys pressed from the main menu on, and a text that must then stand at a
    // place on the screen. No keys means the main menu itself; "F2 F3" opens its second entry and
    // then the third one there, which the row for "F2" shows as "F3  - Deleting lines (D)".
    struct {
        const char* keys;
        // Both count from 0, the column in characters.
        int row, column;
        std::string shown;
    } cases[] = {
        {"", 6, 15, "LINED help -- the line editor"},
        {"", 11, 12, "F5  - Reference"},
        {"F2", 6, 15, "Commands"},
        {"F2", 9, 12, "F3  - Deleting lines (D)"},
        {"F2 F3", 1, 16, "[ Deleting lines (D) ]"},
        {"F2 F3", 3, 5, "D deletes lines: the current one without a number, one line with one"},
        {"F2 F3", 6, 5, "        *3,7D"},
        // The table does not fit behind the paragraph, so it starts page 2.
        {"F1 F3", 13, 70, "-PgDn-"},
        {"F1 F3 PgDn", 2, 70, "-PgUp-"},
        {"F1 F3 PgDn", 3, 5, "Written  Means"},
        {"F1 F3 PgDn", 6, 5, ".        the current line"},
        {"F5 F4", 10, 5, "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80"},
        {"F3 F1", 6, 5, "        *1,#Smarch"},
        {"F3 F1", 12, 5, "is the one you want: answer Y to stop there, N to look on."},
        {"F3 F2", 1, 16, "[ Replacing text (R) ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + ": " + c.shown);
        // The quotes keep several keys together as one argument, and make an empty one of no keys.
        command_result r = run_command(VIEW_TOOL " --keys '" + std::string(c.keys) + "' --dump " + folder);
        ASSERT_EQ(r.status, 0) << r.output;
        // One element a character, so that a column is an index: the corner and two lines looked
        // for behind "F5 F4" are nine bytes in UTF-8 but three characters.
        std::vector<std::u32string> rows;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);) rows.push_back(utf8_glyphs(line));
        // An ASSERT, as the next lines index rows by the case's row and must not run on a shorter
        // dump.
        ASSERT_EQ(rows.size(), 25u);
        std::u32string shown = utf8_glyphs(c.shown);
        // Compares only as many characters as the case gives, so what stands to the right on the
        // same row, such as a frame, does not matter.
        EXPECT_EQ(rows[size_t(c.row)].substr(size_t(c.column), shown.size()), shown);
    }
}

// The authoring guide's examples, one written for TopicPop and a README as
// it stands: each source builds the files and the messages it shows.
TEST(Builder, TheGuidesExamples) {
    std::string guide = file_text(SOURCE_DIR "/docs/authoring.md");
    // Gives the guide's text between the first front and the next back behind it. Without front it
    // gives an empty text, which the callers' checks then report; without back, the count runs
    // past the end and substr gives the rest of the guide.
    auto between = [&](const std::string& front, const std::string& back, size_t from = 0) {
        size_t start = guide.find(front, from);
        if (start == std::string::npos) return std::string();
        // Moves past front before back is looked for: front ends with the opening fence, which
        // would otherwise be found as the closing one.
        start += front.size();
        return guide.substr(start, guide.find(back, start) - start);
    };
    // The leads are the guide's own sentences right above the blocks, and they are how the blocks
    // are found. Rewording one in the guide means changing it here as well.
    const struct {
        const char *name, *source_lead, *output_lead;
        size_t files;
    } cases[] = {
        {"printing", "A small source:", "and what it makes of it:", 5},
        {"tally", "A README as it stands:", "builds with these warnings:", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        // The sources stand in fences of four backticks, so a fence of three inside a source does
        // not end the block.
        std::string source = between(std::string(c.source_lead) + "\n\n````\n", "````\n");
        // Stops here if the lead is not found; the test would otherwise build an empty source and
        // fail with messages that do not point at the guide.
        ASSERT_FALSE(source.empty());
        scratch_library library({});
        std::ofstream(library.parent / (name + ".md")) << source;
        command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " " + name + ".md");
        // The guide shows the command above its output, and the builder does not print it, so it
        // is put in front before comparing.
        EXPECT_EQ("$ topicpop-build " + name + ".md\n" + r.output,
                  between(std::string(c.output_lead) + "\n\n```\n", "```\n"));
        auto built = folder_files(library.parent / name);
        // The loop below goes through the files built and would not miss one that is no longer
        // made; the count does.
        EXPECT_EQ(built.size(), c.files);
        for (const auto& [file, bytes] : built) {
            // A file the guide does not show gives an empty text here and fails the comparison
            // below, so each file built has to stand in the guide, under its folder and name.
            std::string shown = between("`" + name + "/" + file + "`:\n\n```\n", "```\n");
            std::string lines;
            for (size_t start = 0; start < shown.size();) {
                size_t end = shown.find('\n', start);
                // The guide ends its lines with "\n" and the library's files with "\r\n", so the
                // line ends are matched here.
                lines += shown.substr(start, end - start) + "\r\n";
                start = end + 1;
            }
            // The guide shows the PC's characters in UTF-8, line by line.
            std::string shown_bytes;
            for (size_t start = 0; start < bytes.size();) {
                size_t end = bytes.find("\r\n", start);
                // The line is converted without its "\r\n", which is put back behind it:
                // glyphs_utf8() gets only the text, and the line ends stay plain bytes on both
                // sides.
                shown_bytes += glyphs_utf8(bytes.substr(start, end - start)) + "\r\n";
                start = end + 2;
            }
            EXPECT_EQ(shown_bytes, lines) << file;
        }
    }
}
