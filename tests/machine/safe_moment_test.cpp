// When a pop-up may start under what DOS and the BIOS do to the foreground:
// DOS inside its critical-error handling, a slow video or disk BIOS call that
// admits ticks. Each time the request waits, is served afterwards, and the
// foreground finds everything as it was.
#include <gtest/gtest.h>

#include "tests/machine/bios_layout.h"
#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"
#include "tests/machine/sweep.h"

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
        // The next tick once the call has ended, whatever the loop's length.
        ASSERT_TRUE(t.to_loop_head(fg));
        served_and_left_as_it_was(t, fg, before);
    }
}

// A DOS kernel that runs its INT 21h on its own stack and has interrupts
// enabled there while its busy byte reads 0, on the way in and on the way
// out: a tick at every instruction of that entry, the request pending, starts
// no pop-up on DOS's stack (which would enter DOS again there), and the
// request is served afterwards.
TEST(SafeMoment, NoPopUpFromATickWhileDosRunsOnItsOwnStack) {
    const uint32_t entry = pc_model::linear(BIOS_SEGMENT, BIOS_DOS_ENTRY);
    const uint32_t service = pc_model::linear(BIOS_SEGMENT, BIOS_VECTOR_STUBS + 0x21 * BIOS_STUB_SIZE);
    uint64_t length = 0;
    for (uint64_t k = 0; k <= length || length == 0; ++k) {
        SCOPED_TRACE(testing::Message() << "instruction " << k);
        resident_pc t;
        t.m.enter_dos_on_its_own_stack();
        t.m.set_bios_wait(2);
        uint16_t fg = t.steady_foreground(STEADY_DOS);
        ASSERT_TRUE(t.to_loop_head(fg));
        const foreground_state before = capture_foreground(t.m);
        t.hot_key();
        ASSERT_EQ(t.m.run_until([&] { return t.popup_requested(); }, 100000), stop_reason::predicate);
        ASSERT_EQ(t.m.run_to(entry, 100000), stop_reason::predicate);
        if (length == 0) {
            length = instructions_until(t.m, [&] { return t.m.linear_ip() == service; });
            ASSERT_GT(length, 10u);
            k = ~uint64_t(0);  // the sweep starts at 0
            continue;
        }
        t.m.run(k);
        t.m.tick();
        bool on_dos_stack = false;
        t.also_on_dos_call = [&](pc_machine&, const pc_registers& r) {
            if (r.ah() == 0x2F) on_dos_stack = t.word(RB_INTERRUPTED_STACK) == dos_data_segment;
        };
        // Else the next tick that finds the foreground outside DOS.
        t.m.run_until([&] { return t.popup_active(); }, 5000);
        if (!t.popup_active()) {
            ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
            t.m.tick();
        }
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_FALSE(on_dos_stack);
        EXPECT_TRUE(t.main_menu_shown());
        ASSERT_TRUE(t.leave_pop_up());
        ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
        EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
        EXPECT_EQ(t.pop_ups, 1u);
    }
}
