// The help browser: menu and page screens, navigation, and the recovery
// after a file that cannot be opened.
#pragma once

#include <cstdint>

constexpr uint16_t page_title_size = 55;  // 54 characters and a NUL

// The browser's own state between pop-ups: one object, so that the host tests start again from the load state in one
// assignment; the names below are its fields.
struct browser_state_fields {
    char page_title[page_title_size] = {};
    uint16_t viewing_page = 0;
    uint16_t at_main_menu = 0;
    uint16_t first_activation = 1;
    // 1 while the reset to the main menu runs: a failure that comes back
    // then was mainhelp.mnu itself, and another reset would only fail again.
    uint16_t resetting_to_main_menu = 0;
};
extern browser_state_fields browser_state;
inline constexpr auto& page_title = browser_state.page_title;
inline constexpr auto& viewing_page = browser_state.viewing_page;
inline constexpr auto& at_main_menu = browser_state.at_main_menu;
inline constexpr auto& first_activation = browser_state.first_activation;

// One pop-up: returns when the user presses Esc. The pop-up entry calls it
// from assembly, hence the unmangled name.
extern "C" void browse_help();
