// The benchmark's walk through the browser over a computing program, with
// timer ticks and keys arriving throughout, and what it measures: the work
// to the main menu, the DOS calls of a page turn, the deepest use of the
// pop-up's stack.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct tour_figures {
    bool finished = false;
    std::string failure;  // where it stopped when not finished
    uint16_t paragraphs_kept = 0;
    // From the tick that takes the hot key's request to the browser's first
    // wait for a key, with the main menu drawn: every instruction counted.
    uint64_t to_main_menu = 0;
    std::map<uint8_t, uint32_t> page_turn_calls;  // by DOS function
    uint16_t stack_area = 0;  // the pop-up's, below the word it starts at
    uint16_t deepest_stack_use = 0;
};

tour_figures take_tour();
