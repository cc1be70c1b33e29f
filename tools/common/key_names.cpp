// The keys of the help window by name.
#include "tools/common/key_names.h"

#include <cctype>

const std::vector<help_key> key_names = {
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

namespace {

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const help_key* find_key(std::string_view name) {
    for (const help_key& k : key_names)
        if (same_name(k.name, name)) return &k;
    return nullptr;
}

bool parse_keys(std::string_view text, std::vector<const help_key*>& keys, std::string& bad) {
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == ',') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
        const help_key* key = find_key(text.substr(at, end - at));
        if (!key) {
            bad = std::string(text.substr(at, end - at));
            return false;
        }
        keys.push_back(key);
        at = end;
    }
    return true;
}
