// The keys of the help window by name, one table for the previewer's
// interactive and scripted modes, the tests that drive it, and the key
// words of the unit tests and the browser fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct help_key {
    const char* name;   // as --keys takes it and the key line shows it
    uint16_t key_word;  // what the BIOS hands the browser: scan code high, character low
    bool pops_up;       // the hot key: swallowed by the resident core, never a key word
};

inline constexpr help_key key_names[] = {
    {"F1", 0x3B00, false}, {"F2", 0x3C00, false}, {"F3", 0x3D00, false},
    {"F4", 0x3E00, false}, {"F5", 0x3F00, false},
    // The top-row digits: scan codes 02h..06h with their characters.
    {"1", 0x0231, false}, {"2", 0x0332, false}, {"3", 0x0433, false},
    {"4", 0x0534, false}, {"5", 0x0635, false},
    {"PgUp", 0x4900, false}, {"PgDn", 0x5100, false},
    {"Home", 0x4700, false}, {"Left", 0x4B00, false}, {"Right", 0x4D00, false},
    {"Ctrl+Home", 0x7700, false},
    {"Esc", 0x011B, false},
    {"Ctrl+/", 0, true},
};

// The key word of a name spelt as the table spells it, for the key words
// that code and tests fix at compile time; an unknown name does not compile.
consteval uint16_t key_word(std::string_view name) {
    for (const help_key& k : key_names)
        if (name == k.name && !k.pops_up) return k.key_word;
    throw "no such key word";
}

// Case does not matter; nullptr for a name not in the table.
const help_key* find_key(std::string_view name);
// Names separated by blanks; false with the first unknown name in bad.
bool parse_keys(std::string_view text, std::vector<const help_key*>& keys, std::string& bad);
