// The help browser: menu and page screens, navigation, and the recovery
// after a file that cannot be opened.
#pragma once

#include <cstdint>

constexpr uint16_t page_title_size = 55;  // 54 characters and a NUL

extern char page_title[page_title_size];
extern uint16_t viewing_page;
extern uint16_t at_main_menu;
extern uint16_t first_activation;

// One pop-up: returns when the user presses Esc. The pop-up entry calls it
// from assembly, hence the unmangled name.
extern "C" void browse_help();
