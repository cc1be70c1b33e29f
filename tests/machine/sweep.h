// What the sweeps inject at an instruction: a tick, alone or behind the hot
// key, and the instruction counting they measure their stretches with.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/machine/resident_pc.h"

// One at a time, for counting a stretch of instructions up to a condition.
inline uint64_t instructions_until(pc_machine& m, const std::function<bool()>& done, uint64_t limit = 100000) {
    const uint64_t slice = m.slice_instructions, start = m.instructions;
    m.slice_instructions = 1;
    m.run_until(done, limit);
    m.slice_instructions = slice;
    return m.instructions - start;
}

// A tick alone, or once the keyboard interrupts of a hot key pressed just
// before it have been served, so that the request (where one was raised) is
// pending when the tick comes.
enum class injection { tick, tick_after_hot_key };
inline constexpr injection injections[] = {injection::tick, injection::tick_after_hot_key};

inline void inject(resident_pc& t, injection what) {
    if (what == injection::tick_after_hot_key) {
        t.m.press_key({0x1D, 0x35});  // Ctrl and slash down: the hot key's make code last
        constexpr uint8_t keyboard_line = 0x02;
        const uint32_t hook = pc_model::linear(t.psp, t.symbols["keyboard_hook"]);
        const uint32_t hook_end = pc_model::linear(t.psp, t.symbols["may_not_pop_up_here"]);
        instructions_until(t.m, [&] {
            const uint32_t at = t.m.linear_ip();
            return t.popup_requested() || (t.m.keyboard_queue.empty() &&
                                           !((t.m.pic.requests | t.m.pic.in_service) & keyboard_line) &&
                                           (at < hook || at >= hook_end));
        }, 2000);
    }
    t.m.tick();
    if (what == injection::tick_after_hot_key) t.m.press_key({0xB5, 0x9D});
}
