// Keystrokes into command key codes; Home, Left, Right and the item keys of
// the page screen load their menu before the main loop sees them.
#include "browser/command_keys.h"

#include "browser/key_input.h"
#include "helpfiles/menu_file.h"

namespace {

constexpr uint8_t escape_character = 0x1B;
// A digit's code is the low nibble of its scan code plus this: the top-row
// digits 1..5 (scan codes 02h..06h) land on F1..F5, 6..9 and 0 on codes that
// nothing accepts.
constexpr uint16_t digit_scan_offset = 0x39;

bool is_item_key(uint16_t code) { return code >= key_f1 && code <= key_f5; }

}  // namespace

uint16_t command_for_key(uint16_t key, uint16_t mode) {
    uint8_t character = uint8_t(key & 0xFF);
    uint16_t code = uint16_t(key >> 8);
    // Any key that delivers 1Bh is Esc, whatever its scan code.
    if (character == escape_character) return key_escape;
    if (character >= '0' && character <= '9') code = uint16_t((code & 0x0F) + digit_scan_offset);
    if (code == key_ctrl_home) return mode == page_mode ? key_none : code;
    // The rest of the vocabulary, the same in both modes: a switch, which
    // the compiler tests as one mask.
    switch (code) {
    case key_f1 ... key_f5:
    case key_home:
    case key_left:
    case key_right:
    case key_page_up:
    case key_page_down: return code;
    default: return key_none;
    }
}

const char* menu_of_command(uint16_t code, uint16_t mode) {
    // In the page mode the item keys lead where Home leads.
    if (is_item_key(code) && mode == page_mode) code = key_home;
    if (code == key_home) return help_files.home_name;
    // No key is read before the first reset to the main menu, so Left, which
    // leads there, needs no name of its own.
    if (code == key_left) return main_menu_file;
    if (code == key_right) return help_files.previous_name;
    return nullptr;
}

uint16_t get_command_key(uint16_t mode) {
    uint16_t code = command_for_key(wait_key(), mode);
    if (const char* menu = menu_of_command(code, mode)) load_menu(menu);
    return code;
}
