// The keys of the help window by name, one table for the previewer's
// interactive and scripted modes and for the tests that drive it.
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

extern const std::vector<help_key> key_names;

// Case does not matter; nullptr for a name not in the table.
const help_key* find_key(std::string_view name);
// Names separated by blanks; false with the first unknown name in bad.
bool parse_keys(std::string_view text, std::vector<const help_key*>& keys, std::string& bad);
