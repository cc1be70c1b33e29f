// The keys of the PC keyboard by name, as the BIOS hands them to TOPICPOP:
// one table for the previewer's interactive and scripted modes and for the
// tests that drive it, the unit and machine tests and the browser fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct help_key {
    std::string name;   // as --keys takes it
    uint16_t key_word;  // what the BIOS hands the browser: scan code high, character low
    bool pops_up;       // the hot key: swallowed by the resident core, never a key word
};

// Every key with a name, in the order the summary lists them.
extern const std::vector<help_key> key_names;
// The names in short, ranges as "F1..F10", for --help and messages.
extern const std::string key_name_summary;

// The key word of a key named as the table spells it, for code and tests
// that name fixed keys; ends the program for an unknown name or the hot key.
uint16_t key_word(std::string_view name);
// A character is named by itself ("a", "A", ";"), exactly; the other names
// whatever their case. nullptr for a name not in the table.
const help_key* find_key(std::string_view name);
// The key of a US keyboard that types this character, with Shift where it
// needs one; nullptr for a character no key types alone.
const help_key* key_for_character(char character);

struct key_script {
    std::vector<const help_key*> keys;
    std::string unknown;  // the first name not in the table; empty when all are
};
// Names separated by blanks or commas.
key_script parse_keys(std::string_view text);
