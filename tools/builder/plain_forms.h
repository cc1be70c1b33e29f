// Characters that the IBM PC set lacks but plain text spells otherwise:
// (c) for the copyright sign, Cmd for the command key, a letter without
// the accent the PC has no glyph for.
#pragma once

#include <optional>
#include <string_view>

// The plain form, in ASCII; none for a character that has no plain form.
// An empty form is a character that shows nothing, such as a zero-width
// space.
std::optional<std::string_view> plain_form(char32_t c);
