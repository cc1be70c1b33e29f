// The checker reading bytes as TOPICPOP shows them (encodings, 1Ah, page
// breaks that are not, .end read backward, files in sub-folders), and the
// libraries topicpop-build writes passing topicpop-check untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The one topic names the page, so the menu gives no finding and what the checker prints is about
// the page alone. The page's bytes go in as passed: the 1Ah case spells out its own so that the
// marks are the file's last.
library_files page_library(const std::string& page) {
    return {{"mainhelp.mnu", dos_lines({"page.txt:The page"})}, {"page.txt", page}};
}

struct check_case {
    const char* name;
    library_files files;
    std::vector<std::string> expected;  // every line, the summary last
};

// Runs the checker from the library's parent folder, so that the findings begin with lib/ wherever
// the scratch folder lies. The whole output is compared: a finding too many fails as surely as one
// missing. Status 0 holds for these tables because their findings are warnings.
void expect_output(const check_case& c) {
    SCOPED_TRACE(c.name);
    scratch_library library(c.files);
    // A checker that hangs is stopped after 60 seconds, and timeout's own exit status, 124, then
    // fails the status check below.
    command_result r = run_command("cd " + library.parent.string() + " && timeout 60 " CHECK_TOOL " lib");
    std::string expected;
    for (const auto& line : c.expected) expected += line + "\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, 0);
}

constexpr char one_page_clean[] = "lib: 2 files, 1 page: 0 errors, 0 warnings";

}  // namespace

TEST(CheckerBytes, EncodingsAsTheWholeFileReads) {
    const std::string convert = "convert it to CP437, as iconv -f CP1252 -t CP437//TRANSLIT does";
    // Valid UTF-8 in places proves nothing here: C4 BF is a well-formed pair, but DA C4 in the
    // same box is not, as a lead byte must be followed by 80h to BFh. In the second case each pair
    // is well formed, and it must still pass. Some literals are split, as at Stra\xE1, because a
    // hex escape takes in the hex digits that follow it: E1 and e would merge into one number.
    const check_case cases[] = {
        // ┌──┐ │Hi│ └──┘ and ═╗: C4 BF and CD BB alone would read as UTF-8.
        {"a CP437 box, not UTF-8 as a whole",
         page_library(dos_lines({"\xDA\xC4\xC4\xBF", "\xB3Hi\xB3", "\xC0\xC4\xC4\xD9", "double \xCD\xBB"})),
         {one_page_clean}},
        {"CP437 line-drawing pairs that happen to be UTF-8",
         page_library(dos_lines({"Press \xC4\xBF", "then \xCD\xBB and \xCD\xBC"})), {one_page_clean}},
        {"CP437 letters in words", page_library(dos_lines({"sch\x94n M\x81ller Stra\xE1" "e caf\x82"})),
         {one_page_clean}},
        // └Last ┌Top┐, 5 µs, πr², 20°C: Latin-1 letters too, but CP437 here.
        {"CP437 lines and signs beside letters",
         page_library(dos_lines({"\xC0Last \xDATop\xBF", "5 \xE6s, \xE3r\xFD, 20\xF8" "C"})), {one_page_clean}},
        {"Windows-1252 quotes and dashes",
         page_library(dos_lines({"Plain line", "Don\x92t press \x93" "Alt+X\x94 \x96 it hangs up\x85"})),
         {"lib/page.txt:2: warning: the file reads as Windows-1252 or Latin-1, by its byte 92h in \"Don’t\": "
          "TOPICPOP shows its bytes as CP437, these as \"DonÆt\"; " + convert,
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
        {"Latin-1 letters in words", page_library(dos_lines({"Caf\xE9 Z\xFCrich \xA9 1994"})),
         {"lib/page.txt:1: warning: the file reads as Windows-1252 or Latin-1, by its byte E9h in \"Café\": "
          "TOPICPOP shows its bytes as CP437, these as \"CafΘ\"; " + convert,
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
        {"1Ah as the arrow within a line and as a word",
         page_library(dos_lines({"Go \x1A there", "\x1A the next step", "\x1A"})), {one_page_clean}},
        {"1Ah behind all the text", page_library("one\r\nlast\x1A\x1A"),
         {"lib/page.txt:2: warning: 1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on "
          "past it and shows it as \"→\" (2 marks like this); remove it, or end the file there",
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
    };
    for (const auto& c : cases) expect_output(c);
}

TEST(CheckerPageBreaks, LinesThatLookLikeBreaks) {
    // The page count shows how the line was taken: .PG and an indented .pg stay text and leave 1
    // page, while .pgx starts a second one, since a line beginning with .pg breaks the page
    // whatever follows. The last case guards against false alarms: a tag in capitals or indented,
    // with more words behind it, is ordinary text.
    const check_case cases[] = {
        {"in capitals", page_library(dos_lines({"one", ".PG", "two"})),
         {"lib/page.txt:2: warning: \".PG\" is not a page break, which takes \".pg\" in lower case: TOPICPOP shows "
          "the line as text; write \".pg\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
        {"indented", page_library(dos_lines({"one", "  .pg", "two"})),
         {"lib/page.txt:2: warning: \".pg\" is indented: TOPICPOP shows it as text, since a page break begins its "
          "line; remove the blanks in front of .pg",
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
        {"a break whose text vanishes", page_library(dos_lines({"one", ".pgx is not a break?", "two"})),
         {"lib/page.txt:2: warning: \".pgx is not a break?\" is a page break: TOPICPOP ends the page there and "
          "shows nothing of the line; put the text on a line of its own",
          "lib: 2 files, 2 pages: 0 errors, 1 warning"}},
        {"an end line in other case", page_library(dos_lines({"one", ".End", "two"})),
         {"lib/page.txt:2: warning: \".End\" is not a page break, which takes \".end\" in lower case: TOPICPOP "
          "shows the line as text; write \".end\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"}},
        {"text about the tags", page_library(dos_lines({"one", ".PG ends a page", " .end as well"})),
         {one_page_clean}},
    };
    for (const auto& c : cases) expect_output(c);
}

TEST(CheckerPageBreaks, EndLinesReadBackward) {
    const std::string backward =
        " going forward only: back from page %d (PgUp), TOPICPOP shows this line as text and reads on behind it, "
        "up to ten lines or a .pg; end the page with .pg, which ends it both ways";
    // Puts the number of the next page where %d stands: end_ends(1) reads ".end ends page 1 going
    // forward only: back from page 2 (PgUp), ...". The text is a copy, so the pattern keeps its %d
    // for the next call.
    auto end_ends = [&](int page) {
        std::string text = backward;
        text.replace(text.find("%d"), 2, std::to_string(page + 1));
        return ".end ends page " + std::to_string(page) + text;
    };
    const check_case cases[] = {
        {"pages 1 to 3 run together going back",
         page_library(dos_lines({"one", ".end", "two", ".end", "three"})),
         {"lib/page.txt:2: warning: " + end_ends(1), "lib/page.txt:4: warning: " + end_ends(2),
          "lib: 2 files, 3 pages: 0 errors, 2 warnings"}},
        {"the last page is never read back", page_library(dos_lines({"one", ".pg", "two", ".end"})),
         {"lib: 2 files, 2 pages: 0 errors, 0 warnings"}},
        {"a page break ends a page both ways", page_library(dos_lines({"one", ".pg", "two", ".pg", "three"})),
         {"lib: 2 files, 3 pages: 0 errors, 0 warnings"}},
    };
    for (const auto& c : cases) expect_output(c);
}

TEST(CheckerNames, AFileInASubFolderUnderItsPath) {
    // The menu writes the path the DOS way, with a backslash; the finding gives it with a slash.
    // The folder itself is not counted: the 2 files are the menu and sub/a.txt.
    expect_output({"sub\\a.txt",
                   {{"mainhelp.mnu", dos_lines({"sub\\a.txt:In a folder"})},
                    {"sub/", ""},
                    {"sub/a.txt", dos_lines({"one", ".PG"})}},
                   {"lib/sub/a.txt:2: warning: \".PG\" is not a page break, which takes \".pg\" in lower case: "
                    "TOPICPOP shows the line as text; write \".pg\"",
                    "lib: 2 files, 1 page: 0 errors, 1 warning"}});
}

// What topicpop-build writes, topicpop-check passes with warnings counted
// as errors: the recipe the manual page gives.
TEST(BuilderAndChecker, BuiltLibrariesPassTheChecker) {
    auto lines = [](int count, const std::string& text) {
        std::string out;
        for (int i = 1; i <= count; ++i) out += text + " " + std::to_string(i) + "\n";
        return out;
    };
    std::string long_paragraph;
    // The words come to 930 characters with their blanks (10 of 6, 90 of 7, 30 of 8), more than
    // the 700 that ten lines of 70 columns can hold, so the paragraph must run on to a second
    // page.
    for (int i = 0; i < 130; ++i) long_paragraph += "word" + std::to_string(i) + " ";
    const struct {
        const char* name;
        std::string text;  // below the one topic's heading
    } sources[] = {
        {"a table", "| Key | What |\n|---|--:|\n| F1 | help |\n| Esc | close |\n"},
        {"box drawing", "```\n┌──┬──┐\n│A │B │\n└──┴──┘\n```\n"},
        {"line-drawing pairs alone", "Press ─┐ and ═╗ to see them.\n"},
        {"letters and signs of the PC set", "Café in Zürich, schön, 5 µs at 20 °C, ½ of πr², └Last ┌Top┐.\n"},
        {"arrows within lines and at their starts",
         "Go → there.\n\n→ Next step\n\n" + std::string(60, 'x') + " and then → more\n"},
        {"a full page, then a page break", lines(10, "Line") + "\n---\n\nNext page.\n"},
        {"a paragraph longer than a page, then a page break", long_paragraph + "\n\n---\n\nNext page.\n"},
        {"code longer than a page, then a page break", "```\n" + lines(13, "code") + "```\n\n---\n\nNext.\n"},
        {"paragraphs past a full page", "One.\n\nTwo.\n\nThree.\n\nFour.\n\nFive.\n\nSix.\n\n---\n\nNext.\n"},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        scratch_library library({});
        // The builder starts without the output folder, so what the checker reads below is the
        // builder's work alone. remove takes a folder only when it is empty.
        std::filesystem::remove(library.folder());
        // The stream is a temporary, closed at the end of this statement, so the source is
        // complete on disk before the builder opens it.
        std::ofstream(library.parent / "source.md", std::ios::binary) << "# Help\n\n## Page\n\n" + s.text;
        command_result built =
            run_command("cd " + library.parent.string() + " && timeout 60 " BUILD_TOOL " source.md -o lib");
        EXPECT_EQ(built.status, 0) << built.output;
        EXPECT_NE(built.output.find(": 0 errors, 0 warnings\n"), std::string::npos) << built.output;
        // With warnings counted as errors, status 0 alone tells that there was no finding; the
        // output is shown only when that fails.
        command_result checked = run_command("cd " + library.parent.string() +
                                             " && timeout 60 " CHECK_TOOL " --warnings-as-errors lib");
        EXPECT_EQ(checked.status, 0) << checked.output;
    }
}
