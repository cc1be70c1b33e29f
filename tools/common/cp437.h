// The IBM PC character set (code page 437) as Unicode, for showing the text
// screen and help text outside DOS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph the PC shows for a character byte; 00h and FFh show as blanks.
char32_t cp437_glyph(uint8_t character);
// Any character as UTF-8, a glyph of the PC or one of a source.
std::string utf8_of(char32_t glyph);
// Each byte as its glyph, in UTF-8.
std::string glyphs_utf8(std::string_view cp437_text);
