// Plain forms of characters that the IBM PC set lacks.
#include "tools/builder/plain_forms.h"

#include <map>

#include "tools/builder/source_text.h"

namespace {

constexpr char unbreakable[] = {unbreakable_space, '\0'};

// Typographic forms that plain text spells in ASCII.
const std::map<char32_t, std::string_view> typographic = {
    {U'\u2018', "'"},  {U'\u2019', "'"},  {U'\u201A', "'"},  {U'\u201B', "'"},  {U'\u2032', "'"},
    {U'\u2039', "<"},  {U'\u203A', ">"},  {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""},
    {U'\u201F', "\""}, {U'\u2033', "\""}, {U'\u2010', "-"},  {U'\u2011', "-"},  {U'\u2012', "-"},
    {U'\u2013', "-"},  {U'\u2212', "-"},  {U'\u2014', "--"}, {U'\u2015', "--"}, {U'\u2026', "..."},
    {U'\u00A0', unbreakable}, {U'\u2007', unbreakable}, {U'\u202F', unbreakable}, {U'\u2002', " "},
    {U'\u2003', " "}, {U'\u2004', " "}, {U'\u2005', " "}, {U'\u2006', " "}, {U'\u2008', " "},
    {U'\u2009', " "}, {U'\u200A', " "},
};

// The others, each told once. None is a character the PC set has, which
// is written as itself.
const std::map<char32_t, std::string_view> forms = {
    // Signs
    {U'\u00A9', "(c)"}, {U'\u00AE', "(R)"}, {U'\u2122', "TM"}, {U'\u2120', "SM"}, {U'\u2117', "(P)"},
    {U'\u00D7', "x"}, {U'\u2023', ">"}, {U'\u25E6', "o"}, {U'\u2043', "-"},
    {U'\u00B3', "^3"}, {U'\u00B9', "^1"}, {U'\u00BE', "3/4"}, {U'\u2030', "o/oo"}, {U'\u2260', "!="},
    {U'\u20AC', "EUR"}, {U'\u2116', "No."}, {U'\u2044', "/"}, {U'\u2215', "/"}, {U'\u2217', "*"},
    {U'\u22C5', "."},
    // Marks of lists and checks
    {U'\u2713', "v"}, {U'\u2714', "v"}, {U'\u2705', "v"}, {U'\u2611', "[x]"}, {U'\u2610', "[ ]"},
    {U'\u2612', "[x]"}, {U'\u2717', "x"}, {U'\u2718', "x"}, {U'\u274C', "x"}, {U'\u2716', "x"},
    {U'\u2605', "*"}, {U'\u2606', "*"}, {U'\u2B50', "*"}, {U'\u26A0', "!"}, {U'\u2757', "!"},
    {U'\u2139', "i"},
    // Keys
    {U'\u2318', "Cmd"}, {U'\u2325', "Option"}, {U'\u21E7', "Shift"}, {U'\u2303', "Ctrl"}, {U'\u238B', "Esc"},
    {U'\u23CE', "Enter"}, {U'\u21B5', "Enter"}, {U'\u232B', "Backspace"}, {U'\u2326', "Del"}, {U'\u21E5', "Tab"},
    // Arrows the PC lacks
    {U'\u21D2', "=>"}, {U'\u21D0', "<="}, {U'\u21D4', "<=>"}, {U'\u27F6', "-->"},
    {U'\u27F5', "<--"}, {U'\u279C', "->"}, {U'\u27A4', "->"}, {U'\u21A9', "<-"}, {U'\u21AA', "->"},
    // Characters that show nothing
    {U'\u200B', ""}, {U'\u200C', ""}, {U'\u200D', ""}, {U'\u2060', ""}, {U'\u00AD', ""}, {U'\uFE0F', ""},
    {U'\uFE0E', ""}, {U'\uFEFF', ""},
    // Letters with an accent the PC has no glyph for, and ligatures
    {U'\u00C0', "A"}, {U'\u00C1', "A"}, {U'\u00C2', "A"}, {U'\u00C3', "A"}, {U'\u00C8', "E"}, {U'\u00CA', "E"},
    {U'\u00CB', "E"}, {U'\u00CC', "I"}, {U'\u00CD', "I"}, {U'\u00CE', "I"}, {U'\u00CF', "I"}, {U'\u00D2', "O"},
    {U'\u00D3', "O"}, {U'\u00D4', "O"}, {U'\u00D5', "O"}, {U'\u00D8', "O"}, {U'\u00D9', "U"}, {U'\u00DA', "U"},
    {U'\u00DB', "U"}, {U'\u00DD', "Y"}, {U'\u00DE', "Th"}, {U'\u00D0', "D"}, {U'\u00E3', "a"}, {U'\u00F5', "o"},
    {U'\u00F8', "o"}, {U'\u00FD', "y"}, {U'\u00FE', "th"}, {U'\u00F0', "d"}, {U'\u0152', "OE"}, {U'\u0153', "oe"},
    {U'\u0132', "IJ"}, {U'\u0133', "ij"}, {U'\u0141', "L"}, {U'\u0142', "l"}, {U'\u0110', "D"}, {U'\u0111', "d"}, {U'\u0131', "i"}, {U'\u0130', "I"},
};

// Latin Extended-A, two by two a capital and its small letter: their base letters.
constexpr std::string_view extended_a_bases =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

}  // namespace

std::optional<plain_form> plain_form_of(char32_t c) {
    if (auto form = typographic.find(c); form != typographic.end()) return plain_form{form->second, true};
    if (auto form = forms.find(c); form != forms.end()) return plain_form{form->second, false};
    if (c >= 0x100 && c < 0x100 + extended_a_bases.size()) return plain_form{extended_a_bases.substr(c - 0x100, 1), false};
    return std::nullopt;
}
