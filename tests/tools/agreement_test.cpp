// The previewer against the real TOPICPOP.COM: the same keys, by name from
// the previewer's table, at every screen, in topicpop-view --dump and in the
// CPU-emulator PC with TOPICPOP resident over a DOS prompt; the two screens
// must be the same, character for character.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/machine/resident_pc.h"
#include "tool_run.h"
#include "tools/common/cp437.h"
#include "tools/common/key_names.h"

namespace {

const std::string fixture_library = SOURCE_DIR "/tests/fixtures/library";

// A folder with the library as HELP in it: drive C: as the previewer makes it.
class help_drive_folder {
public:
    explicit help_drive_folder(const std::string& library) {
        std::string top = (std::filesystem::temp_directory_path() / "topicpop-agree-XXXXXX").string();
        if (!mkdtemp(top.data())) ADD_FAILURE() << "no temporary folder";
        path = top;
        std::filesystem::create_directory_symlink(std::filesystem::absolute(library), path / "HELP");
    }
    ~help_drive_folder() { std::filesystem::remove_all(path); }
    help_drive_folder(const help_drive_folder&) = delete;
    help_drive_folder& operator=(const help_drive_folder&) = delete;
    std::filesystem::path path;
};

std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
    return lines;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += name + " ";
    return text;
}

std::vector<std::string> previewer_screen(const std::string& library, const std::vector<std::string>& names) {
    command_result r = run_command(VIEW_TOOL " --keys '" + joined(names) + "' --dump " + library);
    EXPECT_EQ(r.status, 0) << r.output;
    return trimmed_lines(r.output);
}

// Through the BIOS teletype, as the shell echoes a command.
void type_text(pc_model& pc, const char* text) {
    for (; *text; ++text) {
        pc_registers r;
        r.ax = uint16_t(0x0E00 | uint8_t(*text));
        pc.video_service(r);
    }
}

// On until TOPICPOP waits for a key in its window, or the window is closed
// and the prompt has read every key.
bool settle(resident_pc& t) {
    return t.m.run_until(
               [&] {
                   if (!t.m.keyboard_queue.empty() || !t.keys.empty()) return false;
                   return t.popup_active() ? t.browser_waiting() : !t.popup_requested() && t.m.pc.key_buffer.empty();
               },
               40'000'000) == stop_reason::predicate;
}

// The hot key over the prompt, and on until the pop-up it starts waits.
bool pop_up(resident_pc& t) {
    t.hot_key();
    return t.m.run_until([&] { return t.popup_active(); }, 1'000'000) == stop_reason::predicate && settle(t);
}

// TOPICPOP started as the previewer starts it, at the prompt of C:\ over
// C:\HELP, popped up at once, and then the keys, each once it waits.
std::vector<std::string> topicpop_screen(const std::string& library, const std::vector<std::string>& names) {
    help_drive_folder drive(library);
    resident_pc t(resident_pc::no_installation, drive.path.string());
    type_text(t.m.pc, "C:\\>TOPICPOP C:\\HELP");
    t.install(" C:\\HELP");
    EXPECT_TRUE(t.m.ended.kept_resident) << t.m.fault_text;
    type_text(t.m.pc, "C:\\>");
    t.foreground(small_program::dos_prompt);
    t.m.run(20000);
    EXPECT_TRUE(pop_up(t)) << "the first pop-up";
    for (const auto& name : names) {
        const help_key* key = find_key(name);
        if (!key) {
            ADD_FAILURE() << "no key named " << name;
            return {};
        }
        if (key->pops_up && !t.popup_active())
            EXPECT_TRUE(pop_up(t)) << "after " << name;
        else if (key->pops_up)
            t.hot_key();  // swallowed
        else if (t.popup_active())
            t.keys.push_back(key->key_word);
        else
            t.m.pc.type_key(key->key_word);  // the prompt's
        EXPECT_TRUE(settle(t)) << "after " << name << ": " << t.m.fault_text;
    }
    std::vector<std::string> rows;
    for (int r = 0; r < screen_rows; ++r) {
        std::string row;
        for (int c = 0; c < screen_columns; ++c) row += utf8_of(cp437_glyph(t.m.pc.char_at(r, c)));
        rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
    }
    return rows;
}

// Every key of the keyboard that TOPICPOP treats in a way of its own, and
// some of each kind it ignores.
const std::vector<std::string> every_kind_of_key = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "Esc", "Enter", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home", "End",
    "PgUp", "PgDn", "Ins", "Del", "Ctrl+Home", "Ctrl+End", "Ctrl+PgDn", "Ctrl+A", "Ctrl+/",
    "a", "H", "p", "q", "Z", "!", "/", ";",
};

// Each key of the list after the keys that lead to a screen, then the keys
// that show what it did.
void expect_every_key_agrees(const std::vector<std::string>& to_screen, const std::vector<std::string>& after = {}) {
    for (const auto& key : every_kind_of_key) {
        std::vector<std::string> keys = to_screen;
        keys.push_back(key);
        keys.insert(keys.end(), after.begin(), after.end());
        SCOPED_TRACE(joined(keys));
        auto expected = topicpop_screen(fixture_library, keys);
        ASSERT_EQ(expected.size(), 25u);
        EXPECT_EQ(previewer_screen(fixture_library, keys), expected);
    }
}

}  // namespace

// One test a screen, so that they run side by side.
TEST(PreviewerAgainstTopicPop, EveryKeyAtTheMainMenu) { expect_every_key_agrees({}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtASubMenu) { expect_every_key_agrees({"F1"}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtAMenuOfThreeItems) { expect_every_key_agrees({"F3"}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtAPage) { expect_every_key_agrees({"F2"}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtASecondPage) { expect_every_key_agrees({"F2", "PgDn"}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtTheErrorBoxOnItsOwn) { expect_every_key_agrees({"F5"}); }
TEST(PreviewerAgainstTopicPop, EveryKeyAtTheErrorBoxInTheMainMenuWindow) { expect_every_key_agrees({"F4"}); }
// A key there goes to the prompt, and not to the next pop-up.
TEST(PreviewerAgainstTopicPop, EveryKeyAtTheClosedWindow) { expect_every_key_agrees({"Esc"}, {"Ctrl+/"}); }

// The error box of the first pop-up, with no main menu to go back to: its
// key closes the window, and the next pop-up shows the box again.
TEST(PreviewerAgainstTopicPop, ErrorBoxWithoutAMainMenu) {
    scratch_library library(library_files{{"page.txt", "text"}});
    for (const auto& key : {"Space", "Esc", "F1", "q"})
        for (const std::vector<std::string>& keys : {std::vector<std::string>{key}, {key, "Ctrl+/"}}) {
            SCOPED_TRACE(joined(keys));
            auto expected = topicpop_screen(library.folder(), keys);
            ASSERT_EQ(expected.size(), 25u);
            EXPECT_EQ(previewer_screen(library.folder(), keys), expected);
        }
}
