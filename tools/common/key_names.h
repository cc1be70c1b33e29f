// The keys of the help window by name, one table for the previewer's
// interactive and scripted modes and for the tests that drive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct key_name {
    const char* name;   // as --keys takes it and the key line shows it
    uint16_t key_word;  // what the BIOS hands the browser: scan code high, character low
    bool pops_up;       // the hot key: swallowed by the resident core, never a key word
};

extern const std::vector<key_name> key_names;

// Case does not matter; nullptr for a name not in the table.
const key_name* find_key(std::string_view name);
// Names separated by blanks; false with the first unknown name in bad.
bool parse_keys(std::string_view text, std::vector<const key_name*>& keys, std::string& bad);
