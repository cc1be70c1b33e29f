// What the tools share: words wrapped to a width, and the PC's characters
// as the screen shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/common/cp437.h"
#include "tools/common/text_wrap.h"

TEST(TextWrap, LinesFillTheWidthAndNoMore) {
    struct {
        const char* text;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab cd", 5, {"ab cd"}},  // exactly the width
        {"ab cd", 4, {"ab", "cd"}},
        {"abc", 3, {"abc"}},  // a word of exactly the width stays whole
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"a bcdefg", 3, {"a", "bcd", "efg"}},
        {"ab cdefg hi", 5, {"ab", "cdefg", "hi"}},
        {"  a   b  ", 10, {"a b"}},
        {"", 5, {}},
        {"   ", 5, {}},
        {"ab", 0, {"a", "b"}},  // no width is a width of one
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap_words(c.text, c.width), c.lines) << '"' << c.text << "\" in " << c.width;
}

TEST(Cp437, GlyphsOfTheCharacterSet) {
    struct {
        uint8_t character;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x0D, U'♪'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '},
        {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9B, U'¢'}, {0xB0, U'░'},
        {0xB3, U'│'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'},
        {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U' '},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437_glyph(c.character), c.glyph) << std::hex << int(c.character);
    // Between the two blanks each byte has a glyph of its own, none a control code.
    std::set<char32_t> seen;
    for (int c = 0x01; c <= 0xFE; ++c) {
        char32_t g = cp437_glyph(uint8_t(c));
        EXPECT_TRUE(seen.insert(g).second) << std::hex << c << " repeats a glyph";
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << std::hex << c;
    }
}

TEST(Cp437, Utf8OfEachLength) {
    EXPECT_EQ(utf8_of(U'A'), "A");
    EXPECT_EQ(utf8_of(U'Ç'), "\xC3\x87");
    EXPECT_EQ(utf8_of(U'⌂'), "\xE2\x8C\x82");
    EXPECT_EQ(utf8_of(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(glyphs_utf8(std::string("A\x7F\x80\x01", 4)), "A⌂Ç☺");
}
