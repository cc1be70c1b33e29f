// topicpop-view's dump of the model screen: what the checker says TOPICPOP
// shows is what the browser puts there; the key names and the options.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"
#include "platform/model/pc_model.h"
#include "tools/common/command_line.h"
#include "tools/common/key_names.h"

namespace {

// The dumped screen's rows, each as its glyphs, so columns count as on the PC.
std::vector<std::u32string> dump_rows(const std::string& folder, const std::string& keys) {
    command_result r = run_command(VIEW_TOOL " --keys '" + keys + "' --dump " + folder);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::u32string> rows;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        std::u32string row = utf8_glyphs(line);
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
    // Names whatever their case; a character by itself, exactly.
    struct {
        const char* name;
        uint16_t key_word;
    } cases[] = {
        {"f1", 0x3B00}, {"F10", 0x4400}, {"PGDN", 0x5100}, {"Ctrl+Home", 0x7700}, {"esc", 0x011B},
        {"Space", 0x3920}, {"enter", 0x1C0D}, {"3", 0x0433}, {"0", 0x0B30}, {"a", 0x1E61},
        {"A", 0x1E41}, {"q", 0x1071}, {";", 0x273B}, {"?", 0x353F}, {"ctrl+c", 0x2E03},
    };
    for (const auto& c : cases) {
        const help_key* key = find_key(c.name);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->key_word, c.key_word) << c.name;
        EXPECT_FALSE(key->pops_up) << c.name;
    }
    key_script script = parse_keys("f1 PGDN  Ctrl+Home,esc ctrl+/");
    ASSERT_EQ(script.keys.size(), 5u);
    EXPECT_EQ(script.keys[2]->key_word, 0x7700);
    EXPECT_TRUE(script.keys[4]->pops_up);
    EXPECT_TRUE(script.unknown.empty());
    // F11 and F12 never reach TOPICPOP: the BIOS call it reads keys with drops them.
    EXPECT_EQ(parse_keys("F1 F11 F2").unknown, "F11");
    EXPECT_EQ(parse_keys("F1 ab").unknown, "ab");
}

// Each key's word is the one the BIOS makes for that key: plain, with Shift
// or with Ctrl.
TEST(Previewer, KeyWordsAreTheBiosOwn) {
    // Ctrl with a grey key: a scan code of its own in the word.
    const std::map<uint8_t, uint8_t> make_code_of = {{0x77, 0x47}, {0x75, 0x4F}, {0x73, 0x4B},
                                                     {0x74, 0x4D}, {0x84, 0x49}, {0x76, 0x51}};
    auto pc = std::make_unique<pc_model>();
    for (const help_key& key : key_names) {
        if (key.pops_up) continue;
        uint8_t make = uint8_t(key.key_word >> 8);
        if (auto found = make_code_of.find(make); found != make_code_of.end()) make = found->second;
        bool made = false;
        for (uint8_t modifier : {0x00, 0x2A, 0x1D}) {
            pc->key_buffer.clear();
            if (modifier) pc->keyboard_scan_code(modifier);
            pc->keyboard_scan_code(make);
            pc->keyboard_scan_code(uint8_t(make | 0x80));
            if (modifier) pc->keyboard_scan_code(uint8_t(modifier | 0x80));
            made = made || (pc->key_buffer.size() == 1 && pc->key_buffer.front() == key.key_word);
        }
        EXPECT_TRUE(made) << key.name;
    }
}

TEST(ToolCommandLine, OptionsFolderAndFaults) {
    const option_spec known[] = {{"--keys", true}, {"--dump"}};
    struct {
        std::vector<const char*> arguments;
        std::string error, folder, keys;
    } cases[] = {
        {{"--keys", "F1", "lib", "--dump", "--keys", "F2"}, "", "lib", "F1,F2"},
        {{"--", "--dump"}, "", "--dump", ""},
        {{}, "", "", ""},
        {{"--bogus", "lib"}, "unknown option --bogus", "", ""},
        {{"-", "lib"}, "unknown option -", "", ""},
        {{"one", "two"}, "only one FOLDER", "one", ""},
        {{"lib", "--keys"}, "--keys needs a value", "lib", ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"tool"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        command_line line = parse_command_line(int(argv.size()), argv.data(), known);
        std::string keys;
        for (const auto& k : line.values("--keys")) keys += (keys.empty() ? "" : ",") + k;
        EXPECT_EQ(line.error, c.error) << c.error;
        EXPECT_EQ(line.folder, c.folder) << c.error;
        EXPECT_EQ(keys, c.keys) << c.error;
    }
    EXPECT_TRUE(parse_command_line(2, std::vector<const char*>{"tool", "--dump"}.data(), known).has("--dump"));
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
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("ERROR - Can't open file:"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.path), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("topicpop-view: " + c.path + " is a "), std::string::npos) << r.output;
    }
}

// The folder is read where it is: nothing is made for drive C:, so that
// nothing is left behind however the previewer ends.
TEST(Previewer, NeedsNoScratchFolder) {
    command_result r = run_command("TMPDIR=/dev/null/none " VIEW_TOOL " --dump " SOURCE_DIR "/samples");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("MAIN MENU"), std::string::npos) << r.output;
}
