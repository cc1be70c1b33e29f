// TOPICPOP resident in the machine: installation, the hot key, when a pop-up
// may start, and the foreground program and screen untouched around it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/machine/bios_layout.h"
#include "tests/machine/footprint.h"
#include "tests/machine/resident_pc.h"

namespace {

uint32_t report_count(const pc_machine& m, uint16_t program) { return m.read32(program, REPORT_COUNT); }

}  // namespace

TEST(Installation, HooksFiveVectorsKeepsTheOldOnesAndStaysResident) {
    resident_pc t(resident_pc::no_installation);
    std::array<uint32_t, 256> found{};
    for (int v = 0; v < 256; ++v) found[v] = t.m.read32(0, uint16_t(v * 4));
    t.install();
    ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
    ASSERT_TRUE(t.m.ended.kept_resident);
    EXPECT_EQ(t.m.ended.status, 0);
    struct {
        uint8_t vector;
        const char* hook;
        int old_field;
    } hooks[] = {{0x09, "keyboard_hook", RB_OLD_KEYBOARD_VECTOR},
                 {0x1C, "timer_hook", RB_OLD_TIMER_VECTOR},
                 {0x13, "disk_hook", RB_OLD_DISK_VECTOR},
                 {0x28, "idle_hook", RB_OLD_IDLE_VECTOR},
                 {0x10, "video_hook", RB_OLD_VIDEO_VECTOR}};
    for (auto h : hooks) {
        SCOPED_TRACE(h.hook);
        EXPECT_EQ(t.m.pc.vector_segment(h.vector), t.psp);
        EXPECT_EQ(t.m.pc.vector_offset(h.vector), t.symbols[h.hook]);
        EXPECT_EQ(t.m.read32(t.psp, t.block(h.old_field)), found[h.vector]);  // offset, then segment
        EXPECT_EQ(found[h.vector] >> 16, BIOS_SEGMENT);
    }
    EXPECT_EQ(pc_model::linear(t.word(RB_INDOS_FLAG + 2), t.word(RB_INDOS_FLAG)),
              pc_model::linear(dos_data_segment, dos_busy_byte_offset));

    // The pop-up's stack: our segment, with our segment's value on top, and
    // with all the rest of the resident program inside the memory kept.
    uint16_t stack_segment = t.word(RB_RESIDENT_STACK), stack_offset = t.word(RB_RESIDENT_STACK + 2);
    EXPECT_EQ(stack_segment, t.psp);
    EXPECT_EQ(t.m.read16(stack_segment, stack_offset), t.psp);
    EXPECT_EQ(footprint_faults(t.symbols, t.m.ended.paragraphs_kept, stack_offset), std::vector<std::string>{});
    // Nothing of the pop-up's own state is set before a pop-up.
    EXPECT_EQ(t.byte(RB_POPUP_ACTIVE) | t.byte(RB_POPUP_REQUESTED) | t.byte(RB_DISK_BUSY) | t.byte(RB_VIDEO_BUSY), 0);
    EXPECT_EQ(t.byte(RB_DOS_MAJOR_VERSION), 5);
}

TEST(Installation, FindsTheCriticalErrorFlagBesideTheBusyByteAsTheDosVersionKeepsIt) {
    struct {
        uint8_t dos_version;
        int from_busy_byte;
    } cases[] = {{2, +1}, {3, -1}, {5, -1}};
    for (auto c : cases) {
        SCOPED_TRACE(int(c.dos_version));
        resident_pc t(resident_pc::no_installation);
        t.m.pc.dos_major_version = c.dos_version;
        t.install();
        ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.word(RB_CRITICAL_ERROR_FLAG), t.word(RB_INDOS_FLAG) + c.from_busy_byte);
        EXPECT_EQ(pc_model::linear(t.word(RB_INDOS_FLAG + 2), t.word(RB_CRITICAL_ERROR_FLAG)),
                  t.m.pc.critical_error_flag_address());
    }
}

TEST(HotKey, AtTheDosPromptPopsUpFromTheIdleInterrupt) {
    resident_pc t;
    uint16_t prompt = t.foreground(small_program::dos_prompt);
    fill_screen_with_pattern(t.m.pc);
    t.m.pc.cursor_position = 0x1707;
    auto before = text_buffer(t.m.pc);
    t.m.run(20000);
    ASSERT_EQ(t.m.dos_busy(), 1);
    t.hot_key();
    // No tick is ever delivered here: only INT 28h can start it.
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_EQ(t.row(6, 15, 30), "Fixture library ");
    EXPECT_EQ(t.m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 0);
    ASSERT_TRUE(t.leave_pop_up());
    EXPECT_EQ(text_buffer(t.m.pc), before);
    EXPECT_EQ(t.m.pc.cursor_position, 0x1707);
    EXPECT_EQ(t.m.pc.cursor_shape, 0x0607);
    // The prompt goes on, and never saw the hot key or the browser's keys.
    uint32_t turns = report_count(t.m, prompt);
    t.m.run(20000);
    EXPECT_GT(report_count(t.m, prompt), turns);
    EXPECT_EQ(t.m.read16(prompt, PROMPT_KEYS_READ), 0);
    EXPECT_EQ(t.pop_ups, 1u);
}

TEST(HotKey, OverAComputingProgramWaitsForTheNextTick) {
    resident_pc t;
    t.foreground(small_program::computing);
    t.hot_key();
    t.m.run(50000);
    EXPECT_TRUE(t.popup_requested());
    EXPECT_EQ(t.pop_ups, 0u);
    t.m.tick();
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_FALSE(t.popup_requested());
    // Ticks go on reaching the timer during the pop-up, without a second one.
    uint16_t ticks = t.m.read16(BDA_SEGMENT, BDA_TICK_COUNT);
    t.m.tick();
    t.m.run(20000);
    EXPECT_EQ(t.m.read16(BDA_SEGMENT, BDA_TICK_COUNT), ticks + 1);
    ASSERT_TRUE(t.leave_pop_up());
    EXPECT_EQ(t.pop_ups, 1u);
    EXPECT_EQ(t.m.pic.in_service, 0);
}

TEST(HotKey, InsideDosOrADiskCallTheRequestWaits) {
    // Inside DOS: the busy byte is set, and ticks pass the request by.
    {
        resident_pc t;
        t.foreground(small_program::computing);
        t.m.set_dos_busy(1);
        t.hot_key();
        for (int i = 0; i < 3; ++i) {
            t.m.tick();
            t.m.run(20000);
        }
        EXPECT_EQ(t.pop_ups, 0u);
        EXPECT_TRUE(t.popup_requested());
        t.m.set_dos_busy(0);
        t.m.tick();
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_TRUE(t.main_menu_shown());
    }
    // Inside a disk call: the hot key and a tick arrive while the BIOS works.
    {
        resident_pc t;
        uint16_t disk = t.foreground(small_program::disk_calls);
        // The calls admit interrupts, so the hot key and a tick are taken
        // while the disk call is still in progress.
        int calls_seen = 0;
        std::vector<int> busy_seen;
        t.m.on_disk_call = [&](pc_machine& m) {
            busy_seen.push_back(t.byte(RB_DISK_BUSY));
            if (++calls_seen == 1) m.press_key({0x1D, 0x35});
            if (calls_seen == 2) m.tick();
        };
        t.m.run_until([&] { return calls_seen >= 4; }, 500000);
        EXPECT_EQ(std::count(busy_seen.begin(), busy_seen.end(), 1), long(busy_seen.size()));
        EXPECT_EQ(t.pop_ups, 0u);
        EXPECT_TRUE(t.popup_requested());
        t.m.on_disk_call = nullptr;
        t.m.press_key({0xB5, 0x9D});
        ASSERT_TRUE(t.tick_until_pop_up()) << t.m.fault_text;
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_TRUE(t.main_menu_shown());
        ASSERT_TRUE(t.leave_pop_up());
        uint32_t calls = report_count(t.m, disk);
        t.m.run(50000);
        EXPECT_GT(report_count(t.m, disk), calls);
    }
}

TEST(HotKey, OnlyCtrlWithTheSlashMakeCodeCounts) {
    struct {
        const char* keys;
        std::vector<uint8_t> scan_codes;
        bool hot_key;
        std::deque<uint16_t> buffered;  // what the BIOS got
    } cases[] = {
        {"slash", {0x35, 0xB5}, false, {0x352F}},
        {"shift+slash", {0x2A, 0x35, 0xB5, 0xAA}, false, {0x353F}},
        {"ctrl, slash released", {0x1D, 0xB5, 0x9D}, false, {}},
        {"ctrl+slash", {0x1D, 0x35, 0xB5, 0x9D}, true, {}},
        {"ctrl+shift+slash", {0x1D, 0x2A, 0x35, 0xB5, 0xAA, 0x9D}, true, {}},
        {"ctrl+alt+slash", {0x1D, 0x38, 0x35, 0xB5, 0xB8, 0x9D}, true, {}},
        {"grey slash with ctrl", {0x1D, 0xE0, 0x35, 0xE0, 0xB5, 0x9D}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resident_pc t;
        t.foreground(small_program::computing);
        std::vector<uint8_t> reached_bios;
        t.m.on_keyboard_interrupt = [&](pc_machine& m) { reached_bios.push_back(m.port_60h); };
        for (uint8_t code : c.scan_codes) t.m.press_key({code});
        t.m.run(100000);
        EXPECT_EQ(t.popup_requested(), c.hot_key);
        EXPECT_EQ(t.m.pc.key_buffer, c.buffered);
        EXPECT_EQ(t.m.pic.in_service, 0);
        // The shift state read where the BIOS keeps it: nothing that hooks
        // INT 16h is entered from inside IRQ 1.
        EXPECT_EQ(t.m.stub_calls[0x16], 0u);
        // Every byte but the hot key's make code reached the previous handler unchanged.
        std::vector<uint8_t> passed;
        bool swallowed = false;
        for (uint8_t code : c.scan_codes) {
            if (c.hot_key && code == 0x35 && !swallowed) {
                swallowed = true;
                continue;
            }
            passed.push_back(code);
        }
        EXPECT_EQ(reached_bios, passed);
    }
}

// The keypad slash sends E0h before its make code, and the BIOS has taken
// the E0h when the hook swallows the 35h. A modifier let go before the slash
// must then still be read as that key's release, not a grey key's: else it
// stays held for the window's keys and the foreground's.
TEST(HotKey, OnTheKeypadSlashLeavesNoModifierHeld) {
    struct {
        const char* keys;
        std::vector<uint8_t> scan_codes;
    } cases[] = {
        {"ctrl let go before the keypad slash", {0x1D, 0xE0, 0x35, 0x9D, 0xE0, 0xB5}},
        {"ctrl+shift, shift let go first", {0x1D, 0x2A, 0xE0, 0x35, 0xAA, 0x9D, 0xE0, 0xB5}},
        {"the keypad slash let go first", {0x1D, 0xE0, 0x35, 0xE0, 0xB5, 0x9D}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        resident_pc t;
        t.foreground(small_program::computing);
        for (uint8_t code : c.scan_codes) t.m.press_key({code});
        t.m.run(100000);
        ASSERT_TRUE(t.popup_requested());
        EXPECT_EQ(t.m.pc.read8(bda_keyboard_flags) & last_byte_was_e0, 0);
        EXPECT_EQ(t.m.pc.read8(bda_shift_state), 0);
        ASSERT_TRUE(t.tick_until_pop_up()) << t.m.fault_text;
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        ASSERT_TRUE(t.main_menu_shown());
        // F1 from the keyboard, through the BIOS's shift state: the first topic.
        t.m.press_key({0x3B, 0xBB});
        t.idle_at_last_key = t.idle_in_pop_up;
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_FALSE(t.main_menu_shown());
        t.m.press_key({0x01, 0x81});
        ASSERT_TRUE(t.m.run_until([&] { return !t.popup_active(); }, 10'000'000) == stop_reason::predicate);
        // The foreground's next letter is a plain one.
        t.m.press_key({0x1E, 0x9E});
        t.m.run(100000);
        EXPECT_EQ(t.m.pc.key_buffer, std::deque<uint16_t>{0x1E61});
    }
}

TEST(HotKey, PressedTwiceGivesOnePopUpAndDuringOneIsSwallowed) {
    resident_pc t;
    t.foreground(small_program::computing);
    t.hot_key();
    t.hot_key();
    t.m.run(100000);
    t.m.tick();
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    t.hot_key();
    t.m.run(100000);
    EXPECT_FALSE(t.popup_requested());
    EXPECT_TRUE(t.m.pc.key_buffer.empty());
    ASSERT_TRUE(t.leave_pop_up());
    for (int i = 0; i < 3; ++i) {
        t.m.tick();
        t.m.run(50000);
    }
    EXPECT_EQ(t.pop_ups, 1u);
    EXPECT_FALSE(t.popup_active());
}

TEST(DiskHook, AFailedCallsCarryReachesItsCaller) {
    for (bool carry : {false, true}) {
        resident_pc t;
        t.m.disk_result_carry = carry;
        t.m.disk_result_ah = carry ? 0x80 : 0x00;
        uint16_t disk = t.foreground(small_program::disk_calls);
        // Stopped in the program's own code, between two calls: at the top of
        // its loop (main, behind the report block), where the counts agree.
        t.m.run_until([&] { return report_count(t.m, disk) >= 5 && t.m.reg(UC_X86_REG_CS) == disk; }, 500000);
        ASSERT_EQ(t.m.run_to(pc_model::linear(disk, REPORT_END), 100000), stop_reason::predicate);
        uint32_t calls = report_count(t.m, disk);
        ASSERT_GE(calls, 5u);
        EXPECT_EQ(t.m.read16(disk, DISK_CARRIES), carry ? calls : 0);
        EXPECT_EQ(t.m.read8(disk, DISK_LAST_AH), carry ? 0x80 : 0x00);
        EXPECT_EQ(t.byte(RB_DISK_BUSY), 0);
    }
}

TEST(PopUp, InAGraphicsModeNothingShowsAndTheRequestIsUsedUp) {
    resident_pc t;
    t.foreground(small_program::computing);
    t.m.pc.video_mode = 0x12;
    fill_screen_with_pattern(t.m.pc);
    auto before = text_buffer(t.m.pc);
    uint32_t writes = t.m.pc.screen_writes;
    t.hot_key();
    t.m.run(50000);
    t.m.tick();
    t.m.run(200000);
    EXPECT_FALSE(t.popup_requested());
    EXPECT_FALSE(t.popup_active());
    EXPECT_EQ(t.pop_ups, 0u);
    EXPECT_EQ(text_buffer(t.m.pc), before);
    EXPECT_EQ(t.m.pc.screen_writes, writes);
    // Back in a text mode the hot key works again.
    t.m.pc.video_mode = 3;
    t.m.tick();
    t.m.run(100000);
    EXPECT_EQ(t.pop_ups, 0u);
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
}

TEST(PopUp, OnlyTheEightyColumnTextModesLetItStart) {
    // Their neighbours, a graphics mode, and 83h: mode 3 as a BIOS reports
    // it when it was set without clearing the screen.
    struct {
        uint8_t mode;
        bool pops_up;
    } cases[] = {{0x00, false}, {0x01, false}, {0x02, true},  {0x03, true},  {0x04, false},
                 {0x06, false}, {0x07, true},  {0x13, false}, {0x82, false}, {0x83, false}};
    for (auto c : cases) {
        resident_pc t;
        t.foreground(small_program::computing);
        t.m.pc.video_mode = c.mode;
        t.hot_key();
        t.m.run_until([&] { return t.popup_requested(); }, 100000);
        t.m.tick();
        t.m.run(200000);
        EXPECT_FALSE(t.popup_requested()) << int(c.mode);
        EXPECT_EQ(t.pop_ups, c.pops_up ? 1u : 0u) << int(c.mode);
    }
}

TEST(PopUp, ThePopUpUsesItsOwnDosStateAndGivesTheProgramsBack) {
    resident_pc t;
    uint16_t program = t.foreground(small_program::computing);
    auto vectors = [&] {
        std::array<uint32_t, 3> v{};
        for (int i = 0; i < 2; ++i) v[i] = t.m.read32(0, uint16_t((0x23 + i) * 4));
        v[2] = t.m.read32(0, 0x1B * 4);
        return v;
    };
    auto before = vectors();
    t.m.pc.dta_segment = program;
    t.m.pc.dta_offset = 0x0080;
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    EXPECT_EQ(t.m.pc.dta_segment, t.psp);
    EXPECT_EQ(t.m.pc.dta_offset, t.word(RB_PRIVATE_DTA));
    EXPECT_EQ(t.m.pc.vector_offset(0x24), t.symbols["critical_error_hook"]);
    EXPECT_EQ(t.m.pc.vector_offset(0x23), t.symbols["break_hook"]);
    EXPECT_EQ(t.m.pc.vector_segment(0x24), t.psp);
    EXPECT_EQ(t.m.pc.vector_offset(0x1B), t.symbols["bios_break_hook"]);
    ASSERT_TRUE(t.leave_pop_up());
    EXPECT_EQ(vectors(), before);
    EXPECT_EQ(t.m.pc.dta_segment, program);
    EXPECT_EQ(t.m.pc.dta_offset, 0x0080);
}

// Ctrl+Break in the window: the handler that INT 1Bh had (DOS's, which
// would leave a break pending) is not called, the BIOS's break flag is as
// before, and the browser takes the empty key word for no key. A break the
// foreground has not yet seen stays; outside the window Ctrl+Break reaches
// the handler as ever.
TEST(PopUp, CtrlBreakInTheWindowNeverReachesTheForeground) {
    const std::initializer_list<uint8_t> ctrl_break = {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D};
    for (bool pending_before : {false, true}) {
        SCOPED_TRACE(pending_before ? "a break pending before" : "none pending before");
        resident_pc t;
        t.foreground(small_program::computing);
        t.m.pc.write8(bda_break_flag, pending_before ? break_flag_set : 0);
        ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
        if (!pending_before) {
            t.m.press_key(ctrl_break);
            t.idle_at_last_key = t.idle_in_pop_up;
            ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        }
        EXPECT_TRUE(t.main_menu_shown());
        ASSERT_TRUE(t.leave_pop_up());
        EXPECT_EQ(t.m.stub_calls[0x1B], 0u) << "INT 1Bh's handler ran";
        EXPECT_EQ(t.m.pc.read8(bda_break_flag), pending_before ? break_flag_set : 0);
        EXPECT_TRUE(t.m.pc.key_buffer.empty());

        t.m.pc.write8(bda_break_flag, 0);
        t.m.press_key(ctrl_break);
        t.m.run(100000);
        EXPECT_EQ(t.m.stub_calls[0x1B], 1u);
        EXPECT_EQ(t.m.pc.read8(bda_break_flag), break_flag_set);
        EXPECT_EQ(t.m.pc.key_buffer, std::deque<uint16_t>{0x0000});
    }
}

TEST(PopUp, EveryRegisterFlagAndTheStackPositionSurvive) {
    resident_pc t;
    uint16_t check = t.foreground(small_program::register_check);
    uint16_t stack_offset = t.word(RB_RESIDENT_STACK + 2);
    t.m.run(50000);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
        t.keys = key_words("F2 PgDn");  // a page, and the next one: the browser works its registers
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        ASSERT_TRUE(t.leave_pop_up());
        uint32_t loops = report_count(t.m, check);
        t.m.run(50000);
        EXPECT_GT(report_count(t.m, check), loops);
        EXPECT_EQ(t.word(RB_RESIDENT_STACK + 2), stack_offset);
        EXPECT_EQ(t.m.read16(t.psp, stack_offset), t.psp);
    }
    EXPECT_EQ(t.m.read16(check, CHECK_MISMATCHED), 0) << std::hex << t.m.read16(check, CHECK_MISMATCHED);
    EXPECT_EQ(t.pop_ups, 3u);
}

// The interrupted program's ESP keeps its upper half across the stack
// switch; compiled code addresses through ESP, so the browser must start
// with it clear whatever its first call would do.
TEST(PopUp, TheBrowserStartsWithTheUpperHalfOfEspClear) {
    resident_pc t;
    t.foreground(small_program::register_check);
    t.m.run(50000);
    t.hot_key();
    t.m.run_until([&] { return t.popup_requested(); }, 100000);
    ASSERT_NE(t.m.reg(UC_X86_REG_ESP) >> 16, 0u);  // register_check's
    t.m.tick();
    ASSERT_EQ(t.m.run_to(pc_model::linear(t.psp, t.symbols["browse_help"]), 1'000'000), stop_reason::predicate)
        << t.m.fault_text;
    EXPECT_EQ(t.m.reg(UC_X86_REG_ESP) >> 16, 0u) << std::hex << t.m.reg(UC_X86_REG_ESP);
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    ASSERT_TRUE(t.leave_pop_up());
}

TEST(PopUp, NoneStartsWhileInstallationRuns) {
    resident_pc t(resident_pc::no_installation);
    bool injected = false;
    // A hot key once the keyboard is hooked, then a tick at every later DOS
    // call: each is taken back in installation's own code.
    t.also_on_dos_call = [&](pc_machine& m, const pc_registers& r) {
        if (r.ah() == 0x25 && r.al() == 0x1C) {
            m.press_key({0x1D, 0x35, 0xB5, 0x9D});
            injected = true;
        }
        if (injected && (r.ah() == 0x35 || r.ah() == 0x25)) m.tick();
    };
    t.install();
    ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
    ASSERT_TRUE(t.m.ended.kept_resident);
    ASSERT_TRUE(injected);
    EXPECT_GE(t.m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 4);
    EXPECT_EQ(t.pop_ups, 0u);
    EXPECT_TRUE(t.popup_requested());  // kept, not lost
    t.also_on_dos_call = nullptr;
    t.foreground(small_program::computing);
    t.m.tick();
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_EQ(t.pop_ups, 1u);
}

TEST(PopUp, NoneStartsWhileAnotherInterruptIsInService) {
    resident_pc t;
    t.foreground(small_program::computing);
    t.hot_key();
    t.m.run(50000);
    ASSERT_TRUE(t.popup_requested());
    bool ticked = false;
    // The tick arrives inside the keyboard handler, before its EOI.
    t.m.on_keyboard_interrupt = [&](pc_machine& m) {
        if (ticked) return;
        ticked = true;
        m.tick();
        m.run(20000);
        EXPECT_EQ(t.pop_ups, 0u);
        EXPECT_TRUE(t.popup_requested());
    };
    t.m.press_key({0x1E, 0x9E});
    t.m.run(50000);
    ASSERT_TRUE(ticked);
    t.m.on_keyboard_interrupt = nullptr;
    EXPECT_EQ(t.pop_ups, 0u);
    t.m.tick();
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_EQ(t.m.pc.key_buffer.size(), 0u);  // the 'a' was flushed with the type-ahead
}

TEST(PopUp, CriticalErrorsGetTheFirstAllowedOfFailIgnoreRetryAndNeverAnAbort) {
    using answer = critical_error_answer;
    constexpr uint8_t F = fail_allowed, R = retry_allowed, I = ignore_allowed;
    struct {
        uint8_t dos_version, allowed;
        answer given;
    } cases[] = {
        {5, F | R | I, answer::fail},   {5, F, answer::fail},     {5, F | R, answer::fail},
        {5, F | I, answer::fail},       {5, R | I, answer::ignore}, {5, I, answer::ignore},
        {5, R, answer::retry},          {3, R | I, answer::ignore}, {3, F | R, answer::fail},
        {2, F | R | I, answer::ignore},  // DOS 2 passes no bits, and knows no fail
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "DOS " << int(c.dos_version) << ", allowed " << std::hex << int(c.allowed));
        resident_pc t(resident_pc::no_installation);
        t.m.pc.dos_major_version = c.dos_version;  // read at installation
        t.install();
        ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
        t.m.pc.critical_error_allowed = c.allowed;
        t.m.pc.not_ready.insert("\\printing.txt");
        uint32_t dos_handler_calls = t.m.stub_calls[0x24];
        t.foreground(small_program::computing);
        ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
        t.keys = key_words("F2");  // printing.txt, on the drive that is not ready
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;

        ASSERT_FALSE(t.m.pc.critical_error_log.empty());
        for (const auto& e : t.m.pc.critical_error_log) {
            EXPECT_EQ(e.given, c.given);
            EXPECT_EQ(e.taken, c.given);  // allowed, so DOS did as it was told
        }
        if (c.given == answer::ignore) {
            // DOS goes on as if the open and reads worked: the page shows what it got.
            EXPECT_EQ(t.row(1, 16, 27), "[ Printing ]");
        } else {
            // Failed at once, or retried until the model gave up: the open reports it.
            EXPECT_EQ(t.row(9, 17, 40), "ERROR - Can't open file:");
            EXPECT_EQ(t.row(11, 19, 33), "C:\\printing.txt");
        }
        EXPECT_EQ(t.m.stub_calls[0x24], dos_handler_calls);  // the foreground's handler was never asked
        ASSERT_TRUE(t.leave_pop_up());
    }
}

// The model's DOS has the devices of HIMEM and of an EMS manager, which it
// opens by name in every folder: a menu that names one gets the open-failure
// box, not a page of what the device reads without end.
TEST(PopUp, ADriversDeviceNamedByAMenuIsAFileNotOpened) {
    namespace fs = std::filesystem;
    const fs::path library = fs::temp_directory_path() / ("topicpop-devices-" + std::to_string(getpid()));
    fs::create_directories(library);
    std::ofstream(library / "mainhelp.mnu", std::ios::binary) << "xmsxxxx0:Extended memory\r\nemmxxxx0.txt:Expanded\r\n";
    resident_pc t(" C:", library.string());
    ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
    t.foreground(small_program::computing);
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    for (const char* device : {"F1", "F2"}) {
        SCOPED_TRACE(device);
        t.keys = key_words(device);
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_EQ(t.row(9, 17, 40), "ERROR - Can't open file:");
        EXPECT_EQ(t.row(11, 19, 33), device[1] == '1' ? "C:\\xmsxxxx0    " : "C:\\emmxxxx0.txt");
        EXPECT_EQ(t.m.pc.open_handles(), 0u);
        t.keys = key_words("Enter");
        ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
        EXPECT_TRUE(t.main_menu_shown());
    }
    ASSERT_TRUE(t.leave_pop_up());
    fs::remove_all(library);
}

TEST(PopUp, AWholeVisitLeavesScreenAndCursorExactlyAsTheyWere) {
    resident_pc t;
    t.foreground(small_program::computing);
    fill_screen_with_pattern(t.m.pc);
    t.m.pc.cursor_position = 0x0C28;
    t.m.pc.cursor_shape = 0x0B0C;
    auto before = text_buffer(t.m.pc);
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_EQ(t.row(7, 12, 27), "F1  - Sub menu  ");
    EXPECT_EQ(t.m.pc.attr_at(7, 12), 0x27);
    EXPECT_EQ(t.m.pc.cursor_shape, 0x2000);
    t.keys = key_words("F2");  // printing.txt, a page file
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_EQ(t.row(1, 16, 29), "[ Printing ]\xCD\xCD");
    EXPECT_EQ(t.m.pc.char_at(1, 2), 0xC9);
    t.keys = key_words("PgDn");
    ASSERT_TRUE(t.run_until_waiting()) << t.m.fault_text;
    EXPECT_EQ(t.row(2, 70, 75), "-PgUp-");
    ASSERT_TRUE(t.leave_pop_up());
    EXPECT_EQ(text_buffer(t.m.pc), before);
    EXPECT_EQ(t.m.pc.cursor_position, 0x0C28);
    EXPECT_EQ(t.m.pc.cursor_shape, 0x0B0C);
    EXPECT_EQ(t.m.pc.open_handles(), 0u);
}
