// DOS's own rule for a file name: eight characters, a dot and three more.
#include "tools/check/dos_name.h"

#include <cstring>

namespace {

bool is_name_character(unsigned char c) {
    // Blanks and these end or split a name on the DOS command line and in
    // its file calls; DOS cuts or refuses a name holding them.
    return c > ' ' && !std::strchr("\"*+,./:;<=>?[\\]|", c);
}

bool is_part(std::string_view part, size_t longest) {
    if (part.empty() || part.size() > longest) return false;
    for (char c : part)
        if (!is_name_character(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_one_name(std::string_view name) {
    if (name == "." || name == "..") return true;
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return is_part(name, 8);
    return is_part(name.substr(0, dot), 8) && is_part(name.substr(dot + 1), 3);
}

}  // namespace

bool is_dos_name(std::string_view name) {
    size_t start = 0;
    for (;;) {
        size_t end = name.find('\\', start);
        if (!is_one_name(name.substr(start, end == std::string_view::npos ? end : end - start))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}
