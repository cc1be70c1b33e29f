// Keystrokes into command key codes; the keys that lead to a menu load it.
#pragma once

#include <cstdint>

#include "helpfiles/help_path.h"

constexpr uint16_t key_none = 0;
constexpr uint16_t key_escape = 27;
constexpr uint16_t key_f1 = 0x3B;
constexpr uint16_t key_f5 = 0x3F;
constexpr uint16_t key_home = 0x47;
constexpr uint16_t key_page_up = 0x49;
constexpr uint16_t key_left = 0x4B;
constexpr uint16_t key_right = 0x4D;
constexpr uint16_t key_page_down = 0x51;
constexpr uint16_t key_ctrl_home = 0x77;

constexpr uint16_t menu_mode = 0;
constexpr uint16_t page_mode = 1;

// The command of a key word (scan code high, character low) in a mode.
uint16_t command_for_key(uint16_t key, uint16_t mode);
// The menu a command loads before the main loop acts on it, or nullptr.
const char* menu_of_command(uint16_t code, uint16_t mode);
// Waits for a key, maps it, and loads the menu it leads to.
uint16_t get_command_key(uint16_t mode);
