// The pop-up over text screens that do not lie at page 0 of the equipment
// list's buffer: another display page is refused, mode 7 on either adapter
// gets the window; the foreground finds everything as it was.
#include <gtest/gtest.h>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"

namespace {

// Each cell different from the pattern of fill_screen_with_pattern.
void fill_screen_with_other_pattern(pc_model& pc) {
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c)
            pc.set_cell(r, c, uint8_t('a' + (r + c * 5) % 26), uint8_t(0x1F - (r + c) % 0x10));
}

}  // namespace

TEST(Screens, OnADisplayPageButZeroTheHotKeyIsRefusedAndNothingChanges) {
    resident_pc t;
    uint16_t fg = t.steady_foreground(0);
    fill_screen_with_pattern(t.m.pc);
    t.m.pc.cursor_position = 0x0305;
    t.m.pc.select_page(1);
    fill_screen_with_other_pattern(t.m.pc);
    t.m.pc.cursor_position = 0x0C28;
    ASSERT_TRUE(t.to_loop_head(fg));
    const foreground_state before = capture_foreground(t.m);
    uint32_t writes = t.m.pc.screen_writes;
    t.hot_key();
    ASSERT_EQ(t.m.run_until([&] { return t.popup_requested(); }, 100000), stop_reason::predicate);
    t.m.tick();
    t.m.run(200000);
    EXPECT_FALSE(t.popup_requested());
    EXPECT_FALSE(t.popup_active());
    if (t.popup_active()) {  // one that should not have started, seen to its end for the comparison
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        ASSERT_TRUE(t.leave_pop_up());
    }
    ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
    EXPECT_EQ(t.pop_ups, 0u);
    EXPECT_EQ(t.m.pc.screen_writes, writes);
    EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
    // Back on page 0 the hot key works.
    t.m.pc.select_page(0);
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    ASSERT_TRUE(t.leave_pop_up());
}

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
