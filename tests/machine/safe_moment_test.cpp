// When a pop-up may start under what DOS and the BIOS do to the foreground:
// DOS inside its critical-error handling, a slow video or disk BIOS call that
// admits ticks. Each time the request waits, is served afterwards, and the
// foreground finds everything as it was.
#include <gtest/gtest.h>

#include "tests/machine/bios_layout.h"
#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"

namespace {

// Through the main menu and back, then the foreground compared with `before`.
void served_and_left_as_it_was(resident_pc& t, uint16_t fg, const foreground_state& before) {
    ASSERT_TRUE(t.tick_until_pop_up()) << t.m.fault_text;
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    ASSERT_TRUE(t.leave_pop_up());
    ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
    EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
    EXPECT_EQ(t.pop_ups, 1u);
}

}  // namespace

TEST(SafeMoment, NoPopUpWhileDosHandlesACriticalError) {
    struct {
        const char* start;
        uint8_t dos_version;
        uint8_t calls;  // of the foreground; INT 28h as in DOS's key wait, with the busy byte set
    } cases[] = {{"tick", 5, 0}, {"idle", 5, STEADY_IDLE}, {"tick", 2, 0}, {"idle", 2, STEADY_IDLE}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " on DOS " << int(c.dos_version));
        resident_pc t(resident_pc::no_installation);
        t.m.pc.dos_major_version = c.dos_version;
        t.install();
        ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
        uint16_t fg = t.steady_foreground(c.calls);
        t.m.set_dos_busy(c.calls & STEADY_IDLE ? 1 : 0);
        ASSERT_TRUE(t.to_loop_head(fg));
        const foreground_state before = capture_foreground(t.m);
        // DOS runs the foreground's "Abort, Retry, Fail?", its busy byte at 0
        // in the tick case, as DOS leaves it during the handler.
        t.m.set_critical_error_flag(1);
        t.hot_key();
        for (int i = 0; i < 4; ++i) {
            t.m.tick();
            t.m.run(20000);
        }
        EXPECT_EQ(t.pop_ups, 0u);
        EXPECT_TRUE(t.popup_requested());
        t.m.set_critical_error_flag(0);
        served_and_left_as_it_was(t, fg, before);
    }
}

TEST(SafeMoment, ATickInsideASlowBiosCallOfTheForegroundWaitsForItsEnd) {
    struct {
        const char* call;
        uint8_t calls;
        int busy_field;
    } cases[] = {{"INT 10h", STEADY_VIDEO, RB_VIDEO_BUSY}, {"INT 13h", STEADY_DISK, RB_DISK_BUSY}};
    for (auto c : cases) {
        SCOPED_TRACE(c.call);
        resident_pc t;
        uint16_t fg = t.steady_foreground(c.calls);
        t.m.set_bios_wait(400);
        ASSERT_TRUE(t.to_loop_head(fg));
        const foreground_state before = capture_foreground(t.m);
        t.hot_key();
        ASSERT_EQ(t.m.run_until([&] { return t.popup_requested(); }, 100000), stop_reason::predicate);
        // Inside the call, interrupts enabled, the BIOS waiting: the tick comes.
        ASSERT_EQ(t.m.run_to(pc_model::linear(BIOS_SEGMENT, BIOS_WAIT), 100000), stop_reason::predicate);
        ASSERT_EQ(t.byte(c.busy_field), 1);
        t.m.tick();
        t.m.run(200);
        ASSERT_EQ(t.m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 1);  // taken, inside the call
        EXPECT_EQ(t.byte(c.busy_field), 1);
        EXPECT_EQ(t.pop_ups, 0u);
        EXPECT_TRUE(t.popup_requested());
        served_and_left_as_it_was(t, fg, before);
    }
}
