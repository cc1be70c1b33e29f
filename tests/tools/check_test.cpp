// topicpop-check over small libraries, each showing one finding, and the
// exact lines it prints; its options and exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/version.h"
#include "tool_run.h"

namespace {

// The main menu of one page topic, and that page.
library_files page_library(const std::string& page) {
    return {{"mainhelp.mnu", dos_lines({"page.txt:The page"})}, {"page.txt", page}};
}

library_files menu_library(const std::vector<std::string>& menu_lines) {
    return {{"mainhelp.mnu", dos_lines(menu_lines)}, {"page.txt", dos_lines({"text"})}};
}

struct check_case {
    const char* name;
    library_files files;
    std::vector<std::string> expected;  // every line, the summary last
    int status;
};

const std::string ten_lines = dos_lines(numbered_lines(1, 10));

void expect_output(const check_case& c, const std::string& options = "") {
    SCOPED_TRACE(c.name);
    scratch_library library(c.files);
    command_result r = run_command("cd " + library.parent.string() + " && " CHECK_TOOL " " + options + "lib");
    std::string expected;
    for (const auto& line : c.expected) expected += line + "\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, c.status);
}

}  // namespace

TEST(Checker, FilesTopicPopCannotOpen) {
    const check_case cases[] = {
        {"no main menu", {{"page.txt", "text"}},
         {"lib/mainhelp.mnu:1: error: the main menu mainhelp.mnu is missing: every pop-up shows \"Can't open "
          "file\" and closes",
          "lib: 0 files, 0 pages: 1 error, 0 warnings"},
         1},
        {"a topic's file is missing", menu_library({"page.txt:Page", "gone.txt:Gone"}),
         {"lib/mainhelp.mnu:2: error: \"gone.txt\" is not in the folder: F2 shows \"Can't open file\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"a name longer than 12 characters", menu_library({"page.txt:Page", "longername.txt:Long"}),
         {"lib/mainhelp.mnu:2: error: \"longername.txt\" is longer than 12 characters: F2 shows \"Can't open "
          "file\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"not an 8.3 name", menu_library({"page.txt:Page", "ninechars.tx:Long"}),
         {"lib/mainhelp.mnu:2: error: \"ninechars.tx\" is not an 8.3 DOS name: F2 shows \"Can't open file\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"a DOS device name", menu_library({"page.txt:Page", "con.txt:Console"}),
         {"lib/mainhelp.mnu:2: error: TOPICPOP will not open \"con.txt\", a name DOS keeps for a device: F2 "
          "shows \"Can't open file\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"a folder", {{"mainhelp.mnu", dos_lines({"page.txt:Page", "sub:Folder"})}, {"page.txt", "text"}, {"sub/", ""}},
         {"lib/mainhelp.mnu:2: error: \"sub\" is a folder, not a file: F2 shows \"Can't open file\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
    };
    for (const auto& c : cases) expect_output(c);
}

// DOS matches names whatever their case, and so does the checker.
TEST(Checker, NamesMatchWhateverTheirCase) {
    expect_output({"case", {{"MAINHELP.MNU", dos_lines({"Page.Txt:Page"})}, {"PAGE.TXT", "text"}},
                   {"lib: 2 files, 1 page: 0 errors, 0 warnings"}, 0});
}

TEST(Checker, MenuFindings) {
    const check_case cases[] = {
        {"a title cut at 55", menu_library({".title:" + repeated(5, "0123456789") + "ABCDEFGH", "page.txt:Page"}),
         {"lib/mainhelp.mnu:1: warning: title is 58 characters: TOPICPOP shows the first 55, \"" +
              repeated(5, "0123456789") + "ABCDE\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        // Its first 68 bytes hold a topic text cut at 50 as well.
        {"a line longer than the menu reader's 68 bytes",
         menu_library({"page.txt:" + repeated(6, "topic text") + "rest", "page.txt:Second"}),
         {"lib/mainhelp.mnu:1: warning: line is 75 bytes with its line end, more than the 68 TOPICPOP reads at "
          "once: its rest, \"trest\", becomes topic F2, an empty topic that does nothing, and the topics below "
          "it move down 1 key",
          "lib/mainhelp.mnu:1: warning: topic text is 59 columns: TOPICPOP shows the first 50, \"" +
              repeated(5, "topic text") + "\"",
          "lib: 2 files, 1 page: 0 errors, 2 warnings"},
         0},
        {"a topic text cut at 50 columns, tabs expanded", menu_library({"page.txt:\t" + repeated(9, "topic")}),
         {"lib/mainhelp.mnu:1: warning: topic text is 53 columns: TOPICPOP shows the first 50, \"" +
              std::string(8, ' ') + repeated(8, "topic") + "to\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a sixth topic", menu_library({"page.txt:1", "page.txt:2", "page.txt:3", "page.txt:4", "page.txt:5",
                                        "page.txt:6"}),
         {"lib/mainhelp.mnu:6: warning: topic past the fifth: TOPICPOP shows five (F1 to F5) and ignores this "
          "line",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"an empty line among the topics", menu_library({"page.txt:Page", ""}),
         {"lib/mainhelp.mnu:2: warning: empty line: TOPICPOP shows F2 as an empty topic that does nothing",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a menu chosen from a menu other than mainhelp.mnu",
         {{"mainhelp.mnu", dos_lines({"sub.mnu:Sub"})}, {"sub.mnu", dos_lines({"deep.mnu:Deep"})},
          {"deep.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"}},
         {"lib/sub.mnu:1: warning: \"deep.mnu\" is a menu file chosen from a menu other than mainhelp.mnu: "
          "choosing it (F1) does nothing; only page files open from here",
          "lib/page.txt:1: warning: no menu reaches this file",
          "lib: 2 files, 0 pages: 0 errors, 2 warnings"},
         0},
        {"a file no menu reaches", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"},
                                    {"spare.txt", "text"}},
         {"lib/spare.txt:1: warning: no menu reaches this file", "lib: 2 files, 1 page: 0 errors, 1 warning"}, 0},
    };
    for (const auto& c : cases) expect_output(c);
}

TEST(Checker, PageFindings) {
    const check_case cases[] = {
        {"a line cut at 70 columns after tab expansion", page_library(dos_lines({"\t" + repeated(7, "0123456789")})),
         {"lib/page.txt:1: warning: line is 78 columns wide after tab expansion: TOPICPOP shows the first 70, \"" +
              std::string(8, ' ') + repeated(6, "0123456789") + "01\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a line longer than the page reader's 98 bytes", page_library(dos_lines({repeated(10, "abcdefg"), repeated(14, "0123456") + "rest"})),
         {"lib/page.txt:2: warning: line is 104 bytes with its line end, more than the 98 TOPICPOP reads at "
          "once: its rest, \"rest\", shows as a line of its own",
          "lib/page.txt:2: warning: line is 98 columns wide after tab expansion: TOPICPOP shows the first 70, \"" +
              repeated(10, "0123456") + "\"",
          "lib: 2 files, 1 page: 0 errors, 2 warnings"},
         0},
        {"lines past the fifth page", page_library(dos_lines(numbered_lines(1, 51))),
         {"lib/page.txt:51: warning: text from here on lies past page 5: TOPICPOP shows five pages and never this",
          "lib: 2 files, 5 pages: 0 errors, 1 warning"},
         0},
        {"a page break behind a full page", page_library(ten_lines + dos_lines({".end", "after"})),
         {"lib/page.txt:11: warning: page break leaves page 2 empty: -PgDn- on page 1 leads to it",
          "lib: 2 files, 3 pages: 0 errors, 1 warning"},
         0},
        {"UTF-8", page_library(dos_lines({"plain", "caf\xC3\xA9", "na\xC3\xAFve"})),
         {"lib/page.txt:2: warning: bytes C3 A9 look like UTF-8 \"\xC3\xA9\": TOPICPOP shows them as the IBM PC "
          "glyphs \"├⌐\" (2 lines like this)",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a 1Ah before the end", page_library("one\r\n\x1A" "two\r\n\x1A"),
         {"lib/page.txt:2: warning: 1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on "
          "past it and shows it as \"→\"",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a line that begins with NUL", page_library(std::string("one\r\n\0two\r\nthree\r\n", 17)),
         {"lib/page.txt:2: warning: line begins with a NUL byte: TOPICPOP's text ends at NUL, so page 1 ends here "
          "on the screen",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"UTF-16", page_library(std::string("\xFF\xFEo\0n\0\r\0\n\0t\0w\0\r\0\n\0", 18)),
         {"lib/page.txt:1: warning: NUL byte: TOPICPOP's text ends at NUL, so it shows this line only up to it",
          "lib/page.txt:2: warning: line begins with a NUL byte: TOPICPOP's text ends at NUL, so page 1 ends here "
          "on the screen; the file looks like UTF-16, whose every line but the first begins with one",
          "lib: 2 files, 1 page: 0 errors, 2 warnings"},
         0},
    };
    for (const auto& c : cases) expect_output(c);
}

TEST(Checker, WarningsAsErrors) {
    expect_output({"a warning counted as an error", page_library(ten_lines + ".pg\r\n"),
                   {"lib/page.txt:11: warning: page break leaves page 2 empty: -PgDn- on page 1 leads to it",
                    "lib: 2 files, 2 pages: 0 errors, 1 warning (counted as errors)"},
                   1},
                  "--warnings-as-errors ");
}

TEST(Checker, Usage) {
    struct {
        const char* arguments;
        int status;
        const char* output_begins;
    } cases[] = {
        {"", 2, "usage: topicpop-check"},
        {"--bogus lib", 2, "topicpop-check: unexpected --bogus"},
        {"one two", 2, "topicpop-check: unexpected two"},
        {"/nonexistent/folder", 2, "topicpop-check: /nonexistent/folder is not a folder"},
        {"--help", 0, "usage: topicpop-check"},
    };
    for (const auto& c : cases) {
        command_result r = run_command(std::string(CHECK_TOOL " ") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_TRUE(r.output.starts_with(c.output_begins)) << c.arguments << ": " << r.output;
    }
    EXPECT_EQ(run_command(CHECK_TOOL " --version").output, std::string("topicpop-check, for TOPICPOP ") + version_text + "\n");
}

TEST(Checker, SampleLibraryIsClean) {
    command_result r = run_command("cd " SOURCE_DIR " && " CHECK_TOOL " samples");
    EXPECT_EQ(r.output, "samples: 9 files, 14 pages: 0 errors, 0 warnings\n");
    EXPECT_EQ(r.status, 0);
}
