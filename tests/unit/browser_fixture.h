// The browser's state before its first pop-up, over a help library, under a
// foreground screen that every pop-up must give back; shared by the browser
// tests and the browser fuzzer.
#pragma once

#include <cstring>

#include "browser/browser.h"
#include "browser/command_keys.h"
#include "helpfiles/help_path.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "platform/model/host_pc.h"
#include "screen/window.h"
#include "tests/unit/portable_state.h"

// Key words as the keyboard BIOS gives them.
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00;
constexpr uint16_t digit_3 = 0x0433, digit_4 = 0x0534, digit_5 = 0x0635;
constexpr uint16_t Esc = 0x011B, Home = 0x4700, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t PgUp = 0x4900, PgDn = 0x5100, CtrlHome = 0x7700;

// The foreground program's screen.
constexpr char background_character = 'x';
constexpr uint8_t background_attribute = 0x17;
constexpr uint16_t background_cursor = 0x1405;  // row 20, column 5

// As start-up leaves it, with the help directory given; C: is library.
inline void reset_state(const char* library, const char* help_directory) {
    host_pc.reset();
    host_pc.drive_root = library;
    reset_portable_state();
    std::strcpy(help_path, help_directory);
    file_slot = uint16_t(std::strlen(help_directory));
    std::strcpy(home_name, main_menu_file);
    std::strcpy(previous_name, main_menu_file);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) host_pc.set_cell(r, c, background_character, background_attribute);
    host_pc.cursor_position = background_cursor;
}

// Every cell outside the open window, or every cell when none is open,
// still the foreground's.
inline bool only_the_window_changed() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            bool inside = window_open && r >= window_top && r <= window_bottom && c >= window_left && c <= window_right;
            if (!inside && (host_pc.char_at(r, c) != uint8_t(background_character) ||
                            host_pc.attr_at(r, c) != background_attribute))
                return false;
        }
    return true;
}
