// The keys of the PC keyboard by name, with the key words the BIOS makes
// for them on a US keyboard.
#include "tools/common/key_names.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The main block's characters by scan code, unshifted and with Shift.
struct character_row {
    // The scan code of the first character in both strings; each further character adds one. In
    // the row from 1Eh, d is at index 2 and so has 20h. plain and shifted must stay equally long,
    // since one index walks both.
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};
constexpr character_row character_rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Scan code in the high byte, character in the low: word(0x1E, 'a') is 1E61h. Keys without a
// character leave the low byte 0, as F1 does with 3B00h.
uint16_t word(int scan, int character = 0) { return uint16_t(scan << 8 | character); }

// The keys and their summary are filled separately: add() enters a key, listed() enters text for
// the help, single() does both. Keys entered by add() alone need a listed() line of their own, or
// the help won't mention them.
struct table {
    std::vector<help_key> keys;
    std::string summary;

    void add(std::string name, uint16_t key_word, bool pops_up = false) {
        keys.push_back({std::move(name), key_word, pops_up});
    }
    void listed(const std::string& text) { summary += (summary.empty() ? "" : ", ") + text; }
    void single(const std::string& name, uint16_t key_word) {
        add(name, key_word);
        listed(name);
    }
};

table make_table() {
    table t;
    // F1 is 3B00h and F10, nine scan codes on, is 4400h.
    for (int i = 0; i < 10; ++i) t.add("F" + std::to_string(i + 1), word(0x3B + i));
    t.listed("F1..F10");
    t.single("Esc", 0x011B);
    t.single("Enter", 0x1C0D);
    t.single("Space", 0x3920);
    t.single("Tab", 0x0F09);
    t.single("Backspace", 0x0E08);
    t.single("Up", 0x4800);
    t.single("Down", 0x5000);
    t.single("Left", 0x4B00);
    t.single("Right", 0x4D00);
    t.single("Home", 0x4700);
    t.single("End", 0x4F00);
    t.single("PgUp", 0x4900);
    t.single("PgDn", 0x5100);
    t.single("Ins", 0x5200);
    t.single("Del", 0x5300);
    t.single("Ctrl+Home", 0x7700);
    t.single("Ctrl+End", 0x7500);
    t.single("Ctrl+Left", 0x7300);
    t.single("Ctrl+Right", 0x7400);
    t.single("Ctrl+PgUp", 0x8400);
    t.single("Ctrl+PgDn", 0x7600);
    // Ctrl with a letter: the letter's scan code, characters 01h..1Ah.
    for (const character_row& row : character_rows)
        for (int i = 0; row.plain[i]; ++i) {
            char c = row.plain[i];
            // Only the letters of the unshifted rows qualify. For c, at index 3 of the row from
            // 2Bh, the name is Ctrl+C and the key word 2E03h: scan code 2Eh, character 3.
            if (c >= 'a' && c <= 'z') t.add(std::string("Ctrl+") + char(c - 32), word(row.first_scan + i, c - 'a' + 1));
        }
    t.listed("Ctrl+A..Ctrl+Z");
    // The 0 is only a placeholder. pops_up marks the entry, and key_word() refuses it so that the
    // 0 is never taken for a key.
    t.add("Ctrl+/", 0, true);
    t.listed("Ctrl+/ (the hot key)");
    for (const character_row& row : character_rows)
        for (int i = 0; row.plain[i]; ++i) {
            // The shifted character keeps the scan code of the plain one: a is 1E61h, A is 1E41h.
            // The four rows together name all 94 printable ASCII characters except the blank,
            // which has its entry as Space.
            t.add(std::string(1, row.plain[i]), word(row.first_scan + i, row.plain[i]));
            t.add(std::string(1, row.shifted[i]), word(row.first_scan + i, row.shifted[i]));
        }
    t.listed("and each character by itself (a, A, 7, ;)");
    return t;
}

// Built at the first call and never changed afterwards, so the pointers find_key() gives out stay
// good while the program runs.
const table& the_table() {
    static const table t = make_table();
    return t;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_separator(char c) { return c == ' ' || c == ','; }

}  // namespace

// A copy of the table: its entries have other addresses than those find_key() returns, so compare
// keys by name or key word, not by pointer.
const std::vector<help_key> key_names = the_table().keys;
const std::string key_name_summary = the_table().summary;

// Through the_table(), not key_names: tests name keys in their own static
// data, which may be set up before key_names is.
const help_key* find_key(std::string_view name) {
    // One-character names need the exact comparison because a and A are separate entries; ignoring
    // case would find a for both. Longer names may be typed as "pgup" or "ESC".
    for (const help_key& k : the_table().keys)
        if (name.size() == 1 ? k.name == name : same_name(k.name, name)) return &k;
    return nullptr;
}

uint16_t key_word(std::string_view name) {
    const help_key* key = find_key(name);
    if (!key || key->pops_up) {
        std::fprintf(stderr, "no key word for a key named %.*s\n", int(name.size()), name.data());
        std::abort();
    }
    return key->key_word;
}

const help_key* key_for_character(char character) {
    // The blank is named Space in the table, and isgraph() below would turn it away.
    if (character == ' ') return find_key("Space");
    if (!std::isgraph(static_cast<unsigned char>(character))) return nullptr;
    return find_key(std::string_view(&character, 1));
}

// Since a comma separates, a script can't name the comma key by itself. Text of nothing but
// separators gives no keys and no unknown name.
key_script parse_keys(std::string_view text) {
    key_script script;
    size_t at = 0;
    while (at < text.size()) {
        if (is_separator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !is_separator(text[end])) ++end;
        std::string_view name = text.substr(at, end - at);
        const help_key* key = find_key(name);
        if (!key) {
            // Keys before the unknown name stay in script.keys, so a caller must look at unknown
            // before using them.
            script.unknown = name;
            break;
        }
        script.keys.push_back(key);
        at = end;
    }
    return script;
}
