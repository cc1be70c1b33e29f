// Everything of the foreground program that a pop-up must leave as it was:
// its 32-bit registers, segments and flags, the vectors, memory outside the
// resident program, the screen, the cursor and the transfer address.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/machine/machine.h"

struct foreground_state {
    std::array<uint32_t, 15> registers{};  // in the order of foreground_registers
    std::vector<uint8_t> memory;           // the whole of it; what may change is skipped when comparing
    uint32_t text_buffer = 0;              // linear, the one the BIOS shows
    uint16_t cursor_position = 0, cursor_shape = 0;
    uint8_t video_mode = 0, active_page = 0;
    std::array<uint16_t, text_page_count> page_cursors{};  // the hidden pages'
    uint16_t dta_segment = 0, dta_offset = 0;
};

// The foreground as it stands now.
foreground_state capture_foreground(const pc_machine& m);

// The first difference of what the user sees: the text buffer, the cursor
// and the video mode; empty when none. For a foreground that runs on, whose
// registers and memory keep changing.
std::string screen_difference(const foreground_state& before, const foreground_state& after);

// The first difference, described for a test message; empty when none.
// Skipped: the resident program's memory block at resident_psp, the timer's
// tick count, the interrupt frames that may lie below the foreground's
// stack pointer, and DOS's own stack and the caller's stack pointer that
// its entry keeps.
std::string foreground_difference(const foreground_state& before, const foreground_state& after,
                                  uint16_t resident_psp, uint16_t resident_paragraphs);
