// The error box for a file that cannot be opened, and the return to the
// recovery point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/open_failure.h"
#include "helpfiles/help_path.h"
#include "platform/model/host_pc.h"
#include "tools/common/open_failure_trap.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "tests/unit/portable_state.h"

namespace {

// Needs no help directory: the report takes its path from help_path, which the tests fill in
// directly.
class OpenFailureTest : public ::testing::Test {
protected:
    // Dots in every cell tell untouched screen from the blanks inside a box, and show afterwards
    // whether the screen came back.
    void SetUp() override {
        host_pc.reset();
        host_pc.fill_screen('.', 0x07);
        reset_portable_state();
        select_video_segment();
    }

    // Runs the report, dismissing the box with Esc from the first idle
    // interrupt; true when control arrived at the recovery point.
    bool report(const std::string& path) {
        std::strcpy(help_files.help_path, path.c_str());
        // If the report never idles, this stays empty, and the size checks in the tests stop
        // before any row is indexed.
        shown.clear();
        // The screen is captured before the key is typed, because the key ends the wait and the
        // box is gone once control is back.
        host_pc.on_idle = [this](pc_model& pc) {
            capture();
            pc.type_key(0x011B);
        };
        return ends_in_open_failure(report_open_failure);
    }

    void capture() {
        shown.clear();
        for (int r = 0; r < screen_rows; ++r) shown.push_back(host_pc.row_text(r));
        // Row 11, column 19 is where the path's first character is drawn.
        path_attribute = host_pc.attr_at(11, 19);
    }

    // The screen while the report waited for its key.
    std::vector<std::string> shown;
    uint8_t path_attribute = 0;
};

const std::string dots(80, '.');

}  // namespace

// The box spans columns 11 to 69. Row 9 adds up as frame, 5 blanks, 24 characters of text, 28
// blanks and frame, 59 in all. Rows 7 and 15 stay dots, so it lies within rows 8 to 14.
TEST_F(OpenFailureTest, BoxAloneShowsThePathAndRestoresTheScreen) {
    ASSERT_TRUE(report("C:\\HELP\\intro.txt"));
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[8].substr(11, 59), "\xC9" + std::string(57, '\xCD') + "\xBB");
    EXPECT_EQ(shown[9].substr(11, 59),
              "\xBA" + std::string(5, ' ') + "ERROR - Can't open file:" + std::string(28, ' ') + "\xBA");
    EXPECT_EQ(shown[11].substr(19, 17), "C:\\HELP\\intro.txt");
    EXPECT_EQ(shown[13].substr(17, 27), "Strike any key to continue.");
    EXPECT_EQ(path_attribute, 0x2F);
    for (int r : {7, 15}) EXPECT_EQ(shown[r], dots);
    EXPECT_EQ(shown[11].substr(0, 11), std::string(11, '.'));
    EXPECT_EQ(window.open, 0);
    for (int r = 0; r < screen_rows; ++r) ASSERT_EQ(host_pc.row_text(r), dots);
}

// With a window open the report draws no box of its own, but its texts keep the same screen
// positions: the path starts at column 19, 8 blanks behind the frame at column 10. Dismissing it
// closes that window as well.
TEST_F(OpenFailureTest, TextsGoIntoAWindowAlreadyOpen) {
    open_window(5, 10, 14, 70);
    put_text(7, 12, "F1  - Introduction");
    ASSERT_TRUE(report("\\mainhelp.mnu"));
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[5][10], '\xC9');  // the menu window's frame, not the box's
    EXPECT_EQ(shown[7].substr(12, 18), "F1  - Introduction");
    EXPECT_EQ(shown[9].substr(17, 24), "ERROR - Can't open file:");
    EXPECT_EQ(shown[11].substr(10, 61),
              "\xBA" + std::string(8, ' ') + "\\mainhelp.mnu" + std::string(38, ' ') + "\xBA");
    EXPECT_EQ(window.open, 0);
    for (int r = 0; r < screen_rows; ++r) ASSERT_EQ(host_pc.row_text(r), dots);
}

// Calls the report without the helper's idle hook, since the waiting key must be enough. It is
// also used up, so it cannot act as a command later.
TEST_F(OpenFailureTest, KeyTypedAheadDismissesTheBoxAtOnce) {
    host_pc.type_key(0x3B00);
    std::strcpy(help_files.help_path, "C:\\HELP\\intro.txt");
    EXPECT_TRUE(ends_in_open_failure(report_open_failure));
    EXPECT_EQ(host_pc.idle_interrupts, 0u);
    EXPECT_TRUE(host_pc.key_buffer.empty());
    EXPECT_EQ(window.open, 0);
}

// From column 19 a path of 50 characters ends at column 68, just short of the frame at 69. One
// more would overwrite the frame, so 51 characters are shown as "..." and the last 47, again 50
// wide.
TEST_F(OpenFailureTest, PathIsShortenedOnlyWhenItWouldReachTheFrame) {
    struct {
        size_t length;
        bool shortened;
    } cases[] = {{50, false}, {51, true}, {85, true}};
    for (auto c : cases) {
        // Each length starts from a fresh screen and state.
        SetUp();
        // The drive, the backslashes and the file name take 16 characters; the D's make up the
        // rest, 34 of them for a length of 50.
        std::string path = "C:\\" + std::string(c.length - 16, 'D') + "\\abcdefgh.txt";
        ASSERT_EQ(path.size(), c.length);
        ASSERT_TRUE(report(path));
        std::string expected = c.shortened ? "..." + path.substr(path.size() - 47) : path;
        EXPECT_EQ(shown[11].substr(19, 50), expected) << c.length;
        // The frame at column 69 and the ten dots behind it must be intact.
        EXPECT_EQ(shown[11].substr(69), "\xBA" + std::string(10, '.')) << c.length;
        EXPECT_STREQ(help_files.help_path, path.c_str());  // the path itself is left whole
    }
}
