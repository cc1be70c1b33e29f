// TOPICPOP resident in the machine with each DOS file call of a pop-up
// failed in turn: the foreground's registers, screen and cursor come back,
// no handle stays open, and the next pop-up works.
#include <gtest/gtest.h>

#include <string>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"

namespace {

// Esc until the pop-up has ended: an error box takes one of them.
bool leave_every_box(resident_pc& t) {
    for (int i = 0; i < 4 && t.popup_active(); ++i) {
        t.keys.push_back(key_word("Esc"));
        t.m.run_until([&] { return !t.popup_active() || t.browser_waiting(); }, 20'000'000);
    }
    return !t.popup_active();
}

// The main menu of the first pop-up, a page file, the next page, Esc; with
// fault set as the hot key is pressed. Returns the file calls it made.
uint32_t pop_up_over_register_check(file_fault fault) {
    resident_pc t;
    uint16_t check = t.foreground(small_program::register_check);
    fill_screen_with_pattern(t.m.pc);
    t.m.pc.cursor_position = 0x0C28;
    t.m.pc.cursor_shape = 0x0B0C;
    t.m.run(50000);
    const foreground_state before = capture_foreground(t.m);
    uint32_t calls_before = t.m.pc.file_calls();

    t.m.pc.fault = fault;
    t.keys = key_words("F2 PgDn");
    t.hot_key();
    t.m.run_until([&] { return t.popup_requested(); }, 100000);
    t.m.tick();
    // A failed main menu ends the pop-up at the key that dismisses its box.
    t.m.run_until([&] { return t.browser_waiting() || (t.pop_ups && !t.popup_active()); }, 40'000'000);
    EXPECT_TRUE(leave_every_box(t)) << t.m.fault_text;
    t.keys.clear();
    uint32_t calls = t.m.pc.file_calls() - calls_before;
    if (fault.kind != file_call::none) EXPECT_TRUE(t.m.pc.fault.struck);
    EXPECT_EQ(screen_difference(before, capture_foreground(t.m)), "");
    EXPECT_EQ(t.m.pc.open_handles(), 0u);
    EXPECT_EQ(t.m.pic.in_service, 0);
    uint32_t loops = t.m.read32(check, REPORT_COUNT);
    t.m.run(50000);
    EXPECT_GT(t.m.read32(check, REPORT_COUNT), loops) << "the foreground goes on";

    // The next pop-up shows what the last one left, and Left the main menu.
    t.m.pc.fault = {};
    EXPECT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    t.keys = key_words("Left");
    EXPECT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_TRUE(t.leave_pop_up());
    EXPECT_EQ(screen_difference(before, capture_foreground(t.m)), "");
    EXPECT_EQ(t.m.pc.open_handles(), 0u);
    EXPECT_EQ(t.m.read16(check, CHECK_MISMATCHED), 0) << std::hex << t.m.read16(check, CHECK_MISMATCHED);
    return calls;
}

}  // namespace

TEST(FileFaults, EveryFileCallOfAPopUpFailedInTurn) {
    uint32_t calls = pop_up_over_register_check({});
    ASSERT_GT(calls, 20u);
    constexpr uint16_t errors[] = {2, 3, 4, 5};  // what an open meets; any error for the rest
    for (uint32_t nth = 1; nth <= calls; ++nth) {
        uint16_t error = errors[nth % 4];
        SCOPED_TRACE("file call " + std::to_string(nth) + " of " + std::to_string(calls) + ", error " +
                     std::to_string(error));
        pop_up_over_register_check({.kind = file_call::any, .nth = nth, .error = error});
        if (HasFailure()) return;
    }
}
