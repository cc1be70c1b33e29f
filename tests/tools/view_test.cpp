// topicpop-view's dump of the model screen: what the checker says TOPICPOP
// shows is what the browser puts there; the key names and the options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "startup/version.h"
#include "tool_run.h"
#include "tools/common/key_names.h"

namespace {

// The dumped screen's rows, each as its glyphs, so columns count as on the PC.
std::vector<std::u32string> dump_rows(const std::string& folder, const std::string& keys) {
    command_result r = run_command(VIEW_TOOL " --keys '" + keys + "' --dump " + folder);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::u32string> rows;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        std::u32string row;
        for (size_t i = 0; i < line.size();) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t glyph = n == 1 ? c : c & (0xFF >> (n + 1));
            for (size_t k = 1; k < n; ++k) glyph = glyph << 6 | (line[i + k] & 0x3F);
            row += glyph;
            i += n;
        }
        rows.push_back(row.append(80 - std::min<size_t>(80, row.size()), U' '));
    }
    return rows;
}

// The text the checker quotes last in its first finding.
std::string checker_quote(const std::string& folder) {
    std::string out = run_command(CHECK_TOOL " " + folder).output;
    std::string first = out.substr(0, out.find('\n'));
    size_t end = first.rfind('"'), start = first.rfind('"', end - 1);
    return first.substr(start + 1, end - start - 1);
}

std::u32string ascii(const std::string& s) { return std::u32string(s.begin(), s.end()); }

struct shown_case {
    const char* name;
    library_files files;
    std::string keys;
    int row, column;  // where the browser draws the text
    char32_t after;   // what stands in the next cell: the frame, or a blank
};

}  // namespace

TEST(Previewer, ShowsWhatTheCheckerSaysTopicPopShows) {
    const shown_case cases[] = {
        {"a title cut at 55", {{"mainhelp.mnu", dos_lines({".title:" + repeated(6, "Title text"), "p.txt:P"})},
                               {"p.txt", "x"}},
         "", 6, 15, U'║'},
        {"a topic text cut at 50", {{"mainhelp.mnu", dos_lines({"p.txt:\t" + repeated(5, "topic text")})},
                                    {"p.txt", "x"}},
         "", 7, 18, U' '},
        {"a page line cut at 70", {{"mainhelp.mnu", dos_lines({"p.txt:P"})},
                                   {"p.txt", dos_lines({"\tTabbed " + repeated(7, "page line ")})}},
         "F1", 3, 5, U' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_library library(c.files);
        std::string shown = checker_quote(library.folder());
        ASSERT_FALSE(shown.empty());
        auto rows = dump_rows(library.folder(), c.keys);
        ASSERT_EQ(rows.size(), 25u);
        const std::u32string& row = rows[size_t(c.row)];
        EXPECT_EQ(row.substr(size_t(c.column), shown.size()), ascii(shown));
        // Nothing of the cut text beyond it.
        EXPECT_EQ(row[size_t(c.column) + shown.size()], c.after);
    }
}

TEST(Previewer, KeyNames) {
    std::vector<const help_key*> keys;
    std::string bad;
    EXPECT_TRUE(parse_keys("f1 PGDN  Ctrl+Home,esc ctrl+/", keys, bad));
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0]->key_word, 0x3B00);
    EXPECT_EQ(keys[1]->key_word, 0x5100);
    EXPECT_EQ(keys[2]->key_word, 0x7700);
    EXPECT_EQ(keys[3]->key_word, 0x011B);
    EXPECT_TRUE(keys[4]->pops_up);
    EXPECT_FALSE(parse_keys("F1 F6", keys, bad));
    EXPECT_EQ(bad, "F6");
}

TEST(Previewer, Usage) {
    struct {
        const char* arguments;
        int status;
        const char* output_begins;
    } cases[] = {
        {"", 2, "usage: topicpop-view"},
        {"--keys 'F1 F9' --dump " SOURCE_DIR "/samples", 2, "topicpop-view: no key named F9"},
        {"--dump /nonexistent/folder", 2, "topicpop-view: /nonexistent/folder is not a folder"},
        {SOURCE_DIR "/samples < /dev/null", 1, "topicpop-view: not a terminal"},
        {"--help", 0, "usage: topicpop-view"},
    };
    for (const auto& c : cases) {
        command_result r = run_command(std::string(VIEW_TOOL " ") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_TRUE(r.output.starts_with(c.output_begins)) << c.arguments << ": " << r.output;
    }
    EXPECT_EQ(run_command(VIEW_TOOL " --version").output, std::string("topicpop-view, for TOPICPOP ") + version_text + "\n");
}

// What the host holds in a file's place that is not a file: TOPICPOP's
// error box names it, as DOS would fail to open it; no crash, no wait.
TEST(Previewer, ShowsTheErrorBoxForWhatIsNotAFile) {
    const struct {
        const char* name;
        library_files files;
        std::string keys, path;
    } cases[] = {
        {"a main menu that links to itself", {{"mainhelp.mnu ->", "mainhelp.mnu"}}, "", "C:\\HELP\\mainhelp.mnu"},
        {"a main menu that links to nothing", {{"mainhelp.mnu ->", "nowhere"}}, "", "C:\\HELP\\mainhelp.mnu"},
        {"a page that links to itself", {{"mainhelp.mnu", dos_lines({"p.txt:P"})}, {"p.txt ->", "p.txt"}}, "F1",
         "C:\\HELP\\p.txt"},
        {"a FIFO", {{"mainhelp.mnu", dos_lines({"p.txt:P"})}, {"p.txt |", ""}}, "F1", "C:\\HELP\\p.txt"},
        {"a link to a device", {{"mainhelp.mnu", dos_lines({"p.txt:P"})}, {"p.txt ->", "/dev/zero"}}, "F1",
         "C:\\HELP\\p.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_library library(c.files);
        command_result r = run_command("timeout 20 " VIEW_TOOL " --keys '" + c.keys + "' --dump " +
                                       library.folder().string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("ERROR - Can't open file:"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.path), std::string::npos) << r.output;
    }
}

// The folder is read where it is: nothing is made for drive C:, so that
// nothing is left behind however the previewer ends.
TEST(Previewer, NeedsNoScratchFolder) {
    command_result r = run_command("TMPDIR=/dev/null/none " VIEW_TOOL " --dump " SOURCE_DIR "/samples");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("MAIN MENU"), std::string::npos) << r.output;
}
