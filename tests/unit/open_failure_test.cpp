// The error box for a file that cannot be opened, and the return to the
// recovery point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browser/open_failure.h"
#include "platform/model/host_pc.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "startup/help_path.h"

namespace {

class OpenFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_pc.reset();
        host_pc.fill_screen('.', 0x07);
        window_open = 0;
        select_video_segment();
    }

    // Runs the report; true when control arrived at the recovery point.
    bool report(const std::string& path) {
        std::strcpy(help_path, path.c_str());
        host_pc.on_idle = [this](pc_model& pc) {
            while_waiting = {pc.row_text(9), pc.row_text(11), pc.row_text(13), pc.attr_at(11, 19)};
            pc.type_key(0x011B);
        };
        if (__builtin_setjmp(recovery_point) == 0) {
            report_open_failure();
            return false;
        }
        return true;
    }

    struct {
        std::string row9, row11, row13;
        uint8_t path_attribute;
    } while_waiting;
};

}  // namespace

TEST_F(OpenFailureTest, BoxAloneShowsThePathAndRestoresTheScreen) {
    ASSERT_TRUE(report("C:\\HELP\\intro.txt"));
    EXPECT_EQ(while_waiting.row9.substr(11, 59),
              "\xBA" + std::string(5, ' ') + "ERROR - Can't open file:" + std::string(28, ' ') + "\xBA");
    EXPECT_EQ(while_waiting.row9.substr(17, 24), "ERROR - Can't open file:");
    EXPECT_EQ(while_waiting.row11.substr(19, 17), "C:\\HELP\\intro.txt");
    EXPECT_EQ(while_waiting.row13.substr(17, 27), "Strike any key to continue.");
    EXPECT_EQ(while_waiting.path_attribute, 0x2F);
    EXPECT_EQ(window_open, 0);
    for (int r = 0; r < screen_rows; ++r) ASSERT_EQ(host_pc.row_text(r), std::string(80, '.'));
}

TEST_F(OpenFailureTest, TextsGoIntoAWindowAlreadyOpen) {
    open_window(5, 10, 14, 70);
    put_text(7, 12, "F1  - Introduction");
    ASSERT_TRUE(report("\\mainhelp.mnu"));
    EXPECT_EQ(while_waiting.row11.substr(10, 61), "\xBA" + std::string(8, ' ') + "\\mainhelp.mnu" +
                                                       std::string(38, ' ') + "\xBA");
    EXPECT_EQ(window_open, 0);
    EXPECT_EQ(host_pc.row_text(7), std::string(80, '.'));
}

TEST_F(OpenFailureTest, LongPathIsShortenedInsideTheBox) {
    std::string directory = "C:\\" + std::string(60, 'D') + "\\";
    std::string path = directory + "abcdefgh.txt";
    ASSERT_TRUE(report(path));
    std::string shown = while_waiting.row11.substr(19, 50);
    EXPECT_EQ(shown, "..." + path.substr(path.size() - 47));
    EXPECT_EQ(while_waiting.row11.substr(69, 1), "\xBA");
    EXPECT_EQ(while_waiting.row11.substr(70), std::string(10, '.'));
    EXPECT_STREQ(help_path, path.c_str());  // the path itself is left whole
}
