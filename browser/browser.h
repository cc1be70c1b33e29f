// The help browser: menu and page screens, navigation, and the recovery
// after a file that cannot be opened.
#pragma once

#include <cstdint>

#include "browser/command_keys.h"

constexpr uint16_t page_title_size = 55;  // 54 characters and a NUL
// Columns of the menu title between its place and the menu window's frame.
constexpr int menu_title_room = 55;

// The browser's own state between pop-ups.
struct browser_fields {
    char page_title[page_title_size] = {};
    // The screen shown, as the command keys take it: menu_mode or
    // page_mode. A word: bool measured 2 bytes larger (g++ 12, -Oz -flto).
    uint16_t mode = menu_mode;
    // 1 until the first pop-up has loaded the main menu, and from the start
    // of every reset to the main menu until mainhelp.mnu has loaded: a
    // failure that comes back then was mainhelp.mnu itself, another reset
    // would only fail again, and the next pop-up tries it. A word: bool
    // measured 1 byte larger (g++ 12, -Oz -flto).
    uint16_t main_menu_due = 1;
};
extern browser_fields browser;

// One pop-up: returns when the user presses Esc. The pop-up entry calls it
// from assembly, hence the unmangled name.
extern "C" void browse_help();
