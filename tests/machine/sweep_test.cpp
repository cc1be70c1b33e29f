// A tick, and a tick with the hot key, at every instruction of installation
// and of the pop-up's entry and exit: no pop-up starts during installation or
// inside another, every request is served afterwards, and the foreground
// finds everything as it was.
#include <gtest/gtest.h>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"
#include "tests/machine/sweep.h"

namespace {

uint32_t linear(const resident_pc& t, const char* symbol) { return pc_model::linear(t.psp, t.symbols[symbol]); }

// The instruction in pop_up that calls the browser: the entry ends there,
// the exit starts behind it.
uint32_t browser_call(const resident_pc& t) {
    const uint32_t target = linear(t, "browse_help");
    for (uint32_t at = linear(t, "pop_up"), end = at + 256; at < end; ++at)
        if (t.m.pc.read8(at) == 0x66 && t.m.pc.read8(at + 1) == 0xE8 &&
            at + 6 + uint32_t(int32_t(t.m.pc.read16(at + 2) | t.m.pc.read16(at + 4) << 16)) == target)
            return at;
    ADD_FAILURE() << "no call of browse_help in pop_up";
    return 0;
}

}  // namespace

// Low, over the whole of installation; moving high, from the first vector
// taken to the return to start-up, which may then be popped up over.
class InstallationSweep : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(, InstallationSweep, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MovingHigh" : "Low"; });

TEST_P(InstallationSweep, AtEveryInstruction) {
    const bool high = GetParam();
    // TOPICPOP loaded and run to where the sweep starts.
    auto start = [&](resident_pc& t) {
        if (high) t.m.pc.start_memory_chain(environment_segment - 1, memory_top_segment, 0xD000, 0xE000);
        t.psp = t.m.load_com(topicpop_com(), " C:", t.m.next_program_segment(), "C:\\TOPICPOP.COM");
        return t.m.run_to(linear(t, high ? "take_over_vector" : "install_resident"), 20'000'000) == stop_reason::predicate;
    };
    uint64_t length = 0;
    {
        resident_pc t(resident_pc::no_installation);
        ASSERT_TRUE(start(t));
        if (high) {
            const uint16_t copy = uint16_t(t.m.reg(UC_X86_REG_SS));
            ASSERT_NE(copy, t.psp);
            length = instructions_until(t.m, [&] { return t.m.reg(UC_X86_REG_SS) != copy; }, 10000);
        } else {
            const uint64_t begin = t.m.instructions;
            ASSERT_EQ(t.m.run(), stop_reason::program_ended);
            length = t.m.instructions - begin;
        }
    }
    ASSERT_GT(length, 20u);
    for (injection what : injections)
        for (uint64_t k = 0; k <= length; ++k) {
            SCOPED_TRACE(testing::Message() << "instruction " << k << (what == injection::tick ? "" : ", after the hot key"));
            resident_pc t(resident_pc::no_installation);
            ASSERT_TRUE(start(t));
            t.m.run(k);
            inject(t, what);
            ASSERT_EQ(t.m.run(), stop_reason::program_ended) << t.m.fault_text;
            ASSERT_EQ(t.m.ended.kept_resident, !high);
            ASSERT_EQ(t.pop_ups, 0u);
            t.installed();

            uint16_t fg = t.steady_foreground(0);
            ASSERT_TRUE(t.to_loop_head(fg));
            const foreground_state before = capture_foreground(t.m);
            ASSERT_TRUE(t.serve_requests()) << t.m.fault_text;
            // The hot key, once the keyboard was hooked, is one request.
            EXPECT_LE(t.pop_ups, what == injection::tick ? 0u : 1u);
            ASSERT_TRUE(t.to_loop_head(fg));
            EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
        }
}

struct pop_up_window {
    const char* name;
    const char* hook;  // that starts the pop-up
    uint8_t calls;     // of the foreground
    bool exit;
    // TOPICPOP resident over an INT 1Ch handler that returns with
    // interrupts enabled, so that the timer hook must disable them again.
    bool over_enabling_tick_handler = false;
};

void PrintTo(const pop_up_window& w, std::ostream* out) { *out << w.name; }

class Sweep : public testing::TestWithParam<pop_up_window> {};

INSTANTIATE_TEST_SUITE_P(PopUp, Sweep,
                         testing::Values(pop_up_window{"EntryFromTheTick", "timer_hook", 0, false},
                                         pop_up_window{"ExitToTheTick", "timer_hook", 0, true},
                                         pop_up_window{"EntryFromTheIdleInterrupt", "idle_hook", STEADY_IDLE, false},
                                         pop_up_window{"ExitToTheIdleInterrupt", "idle_hook", STEADY_IDLE, true},
                                         pop_up_window{"EntryFromTheTickOverAHandlerThatEnables", "timer_hook", 0,
                                                       false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Sweep, AtEveryInstruction) {
    const pop_up_window c = GetParam();
    resident_pc t(resident_pc::no_installation);
    if (c.over_enabling_tick_handler) {
        uint16_t handler = t.m.load_com(program_image(small_program::tick_counter));
        t.m.write16(handler, TICK_RETURNS_ENABLED, 1);
        ASSERT_EQ(t.m.run(), stop_reason::program_ended) << t.m.fault_text;
        ASSERT_TRUE(t.m.ended.kept_resident);
    }
    t.install();
    ASSERT_TRUE(t.m.ended.kept_resident) << t.m.fault_text;
    uint16_t fg = t.steady_foreground(c.calls);
    t.m.set_dos_busy(c.calls & STEADY_IDLE ? 1 : 0);
    const uint32_t call = browser_call(t);
    const uint16_t resident_stack = t.word(RB_RESIDENT_STACK + 2);
    // To the window's first instruction: the hook's, or the one behind the call.
    auto to_window = [&] {
        t.hot_key();
        if (!(c.calls & STEADY_IDLE)) {
            t.m.run_until([&] { return t.popup_requested(); }, 100000);
            t.m.tick();
        }
        if (!c.exit) return t.m.run_to(linear(t, c.hook), 200000) == stop_reason::predicate;
        if (!t.run_until_waiting()) return false;
        t.keys.push_back(key_word("Esc"));
        return t.m.run_to(call + 6, 10'000'000) == stop_reason::predicate;
    };
    ASSERT_TRUE(t.to_loop_head(fg));
    ASSERT_TRUE(to_window()) << t.m.fault_text;
    const uint64_t length = c.exit ? instructions_until(t.m, [&] { return t.m.reg(UC_X86_REG_CS) == fg; })
                                   : instructions_until(t.m, [&] { return t.m.linear_ip() == call; });
    ASSERT_GT(length, 10u);
    ASSERT_TRUE(t.serve_requests()) << t.m.fault_text;

    for (injection what : injections)
        for (uint64_t k = 0; k <= length; ++k) {
            SCOPED_TRACE(testing::Message() << "instruction " << k << (what == injection::tick ? "" : ", after the hot key"));
            ASSERT_TRUE(t.to_loop_head(fg));
            const foreground_state before = capture_foreground(t.m);
            const uint32_t pop_ups = t.pop_ups;
            ASSERT_TRUE(to_window()) << t.m.fault_text;
            t.m.run(k);
            inject(t, what);
            ASSERT_TRUE(t.serve_requests()) << t.m.fault_text;
            // The one asked for, and at most one more for a hot key taken once the first had ended.
            EXPECT_GE(t.pop_ups, pop_ups + 1);
            EXPECT_LE(t.pop_ups, pop_ups + (what == injection::tick ? 1 : 2));
            EXPECT_EQ(t.m.pic.in_service, 0);
            EXPECT_EQ(t.word(RB_RESIDENT_STACK + 2), resident_stack);
            ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
            EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
        }
}
