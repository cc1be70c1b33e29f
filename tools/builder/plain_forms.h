// Characters that the IBM PC set lacks but plain text spells otherwise:
// typographic quotes, dashes and spaces in ASCII, as plain text always
// has them; (c) for the copyright sign, Cmd for the command key, a letter
// without the accent the PC has no glyph for.
#pragma once

#include <optional>
#include <string_view>

struct plain_form {
    std::string_view text;  // in ASCII; empty for a character that shows nothing, such as a zero-width space
    bool typographic;       // a quote, dash, ellipsis or space, which plain text spells so without a word
};

// The plain form of a character the PC set lacks; none where it has none.
std::optional<plain_form> plain_form_of(char32_t c);
