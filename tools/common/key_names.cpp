// The keys of the help window by name.
#include "tools/common/key_names.h"

#include <cctype>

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
