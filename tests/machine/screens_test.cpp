// The pop-up over text screens that do not lie where the equipment list
// says: mode 7 on either adapter gets the window; the foreground finds
// everything as it was.
#include <gtest/gtest.h>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"

TEST(Screens, ModeSevenGetsTheWindowInItsBufferOnEitherAdapter) {
    struct {
        const char* what;
        uint16_t equipment;
    } cases[] = {{"a colour adapter", 0x0021}, {"a monochrome adapter", 0x0031}};
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        resident_pc t;
        t.m.pc.equipment = c.equipment;
        t.m.pc.video_mode = 7;
        uint16_t fg = t.steady_foreground(0);
        fill_screen_with_pattern(t.m.pc);
        t.m.pc.cursor_position = 0x0C28;
        ASSERT_EQ(t.m.pc.text_segment(), mono_text_segment);
        ASSERT_TRUE(t.to_loop_head(fg));
        const foreground_state before = capture_foreground(t.m);
        ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
        EXPECT_TRUE(t.main_menu_shown());
        EXPECT_EQ(t.row(7, 12, 27), "F1  - Sub menu  ");
        EXPECT_EQ(t.m.pc.char_at(5, 10), 0xC9);
        ASSERT_TRUE(t.leave_pop_up());
        ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
        EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
    }
}
