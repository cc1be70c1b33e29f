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
#include "tools/common/key_names.h"
#include "tools/common/open_failure_trap.h"

// Key words as the keyboard BIOS gives them, from the tools' table.
inline const uint16_t F1 = key_word("F1"), F2 = key_word("F2"), F3 = key_word("F3"), F4 = key_word("F4"),
                   F5 = key_word("F5");
inline const uint16_t digit_3 = key_word("3"), digit_4 = key_word("4"), digit_5 = key_word("5");
inline const uint16_t Esc = key_word("Esc"), Home = key_word("Home"), Left = key_word("Left"), Right = key_word("Right");
inline const uint16_t PgUp = key_word("PgUp"), PgDn = key_word("PgDn"), CtrlHome = key_word("Ctrl+Home");

// One pop-up of the browser, the test's own recovery point back behind it:
// browse_help leaves its own, in a frame that has returned.
inline void pop_up() { keeping_recovery_point(browse_help); }

// The foreground program's screen.
constexpr char background_character = 'x';
constexpr uint8_t background_attribute = 0x17;
constexpr uint16_t background_cursor = 0x1405;  // row 20, column 5

// As start-up leaves it, with the help directory given; C: is library.
inline void reset_state(const char* library, const char* help_directory) {
    host_pc.reset();
    host_pc.drive_root = library;
    reset_portable_state();
    std::strcpy(help_files.help_path, help_directory);
    help_files.file_slot = uint16_t(std::strlen(help_directory));
    std::strcpy(help_files.home_name, main_menu_file);
    std::strcpy(help_files.previous_name, main_menu_file);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) host_pc.set_cell(r, c, background_character, background_attribute);
    host_pc.cursor_position = background_cursor;
}

// Every cell outside the open window, or every cell when none is open,
// still the foreground's.
inline bool only_the_window_changed() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            bool inside = window.open && r >= window.top && r <= window.bottom && c >= window.left && c <= window.right;
            if (!inside && (host_pc.char_at(r, c) != uint8_t(background_character) ||
                            host_pc.attr_at(r, c) != background_attribute))
                return false;
        }
    return true;
}
