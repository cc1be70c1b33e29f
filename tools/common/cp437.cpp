// The IBM PC character set (code page 437) as Unicode.
#include "tools/common/cp437.h"

namespace {

// 00h..1Fh show as these glyphs, not as control codes.
constexpr char32_t low_glyphs[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t high_glyphs[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
// Every byte has its glyph: the tables hold 32 and 128 of them and a NUL.
static_assert(sizeof low_glyphs / sizeof low_glyphs[0] == 33);
static_assert(sizeof high_glyphs / sizeof high_glyphs[0] == 129);

}  // namespace

char32_t cp437_glyph(uint8_t character) {
    if (character < 0x20) return low_glyphs[character];
    if (character == 0x7F) return U'⌂';
    if (character < 0x80) return character;
    return high_glyphs[character - 0x80];
}

std::string utf8_of(char32_t glyph) {
    std::string out;
    if (glyph < 0x80) {
        out += char(glyph);
    } else if (glyph < 0x800) {
        out += char(0xC0 | (glyph >> 6));
        out += char(0x80 | (glyph & 0x3F));
    } else if (glyph < 0x10000) {
        out += char(0xE0 | (glyph >> 12));
        out += char(0x80 | ((glyph >> 6) & 0x3F));
        out += char(0x80 | (glyph & 0x3F));
    } else {
        out += char(0xF0 | (glyph >> 18));
        out += char(0x80 | ((glyph >> 12) & 0x3F));
        out += char(0x80 | ((glyph >> 6) & 0x3F));
        out += char(0x80 | (glyph & 0x3F));
    }
    return out;
}

std::string glyphs_utf8(std::string_view cp437_text) {
    std::string out;
    for (char c : cp437_text) out += utf8_of(cp437_glyph(uint8_t(c)));
    return out;
}
