// The help browser: menu and page screens, navigation, and the recovery
// after a file that cannot be opened.
#pragma once

#include <cstdint>

constexpr uint16_t page_title_size = 55;  // 54 characters and a NUL
// Columns of the menu title between its place and the menu window's frame.
constexpr int menu_title_room = 55;

// The browser's own state between pop-ups.
struct browser_fields {
    char page_title[page_title_size] = {};
    // 0 or 1, the command keys' mode. A word: bool measured 2 bytes larger
    // (g++ 12, -Oz -flto).
    uint16_t viewing_page = 0;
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
