// The Markdown source as TOPICPOP's characters.
#include "tools/builder/source_text.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "helpfiles/line_reader.h"
#include "tools/builder/plain_forms.h"
#include "tools/check/file_scan.h"
#include "tools/common/cp437.h"

namespace {

constexpr char32_t byte_order_mark = 0xFEFF;

// The PC set read backwards: each glyph to its byte. ASCII stands for
// itself and is not in it; 00h and FFh show as blanks and are not either.
const std::map<char32_t, uint8_t>& pc_bytes() {
    static const std::map<char32_t, uint8_t> table = [] {
        std::map<char32_t, uint8_t> t;
        for (int b = 1; b < 0xFF; ++b)
            if (b < 0x20 || b >= 0x7F) t.emplace(cp437_glyph(uint8_t(b)), uint8_t(b));
        return t;
    }();
    return table;
}

// Whether TOPICPOP's tab expansion takes the byte for a tab.
bool is_tab_to_topicpop(char c) {
    char source[] = {c, '\0'}, shown[2];
    expand_tabs(shown, source, 1);
    return shown[0] != c;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string code_point(char32_t c) { return "U+" + hex(unsigned(c), 4); }

// One code point from s at i, moving i; false for a byte that begins no
// well-formed sequence, which is then skipped.
bool decode(const std::string& s, size_t& i, char32_t& c) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return false;
    }
    char32_t value = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        value = value << 6 | (byte(i + k) & 0x3F);
    }
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += n;
    c = value;
    return true;
}

// How far TOPICPOP's expansion takes a tab at the line's start: its stops.
size_t tab_stop() {
    static const size_t stop = [] {
        char shown[64];
        return size_t(expand_tabs(shown, "\tx", sizeof shown - 1) - shown) - 1;
    }();
    return stop;
}

// The line's tabs expanded as TOPICPOP expands them, blanks up to the next
// stop, each blank at the tab's column. One pass: lines may be any length.
void expand_line_tabs(source_line& line) {
    if (std::none_of(line.text.begin(), line.text.end(), is_tab_to_topicpop)) return;
    std::string text;
    std::vector<int> columns;
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (!is_tab_to_topicpop(line.text[i])) {
            text += line.text[i];
            columns.push_back(line.columns[i]);
            continue;
        }
        do {
            text += ' ';
            columns.push_back(line.columns[i]);
        } while (text.size() % tab_stop() != 0);
    }
    columns.push_back(line.columns.back());
    line.text = std::move(text);
    line.columns = std::move(columns);
}

// Where the source's bytes from 80h on begin or continue no well-formed
// UTF-8 sequence: the first such byte, and whether they are most of them,
// as in a file a DOS editor saved in its code page. Bytes that happen to
// read as UTF-8 there (C4h B3h, "─│", as U+0133) are then no character.
struct stray_bytes {
    size_t first = std::string::npos;
    bool most = false;
};

stray_bytes stray_bytes_of(const std::string& b) {
    stray_bytes found;
    size_t stray = 0, in_utf8 = 0;
    for (size_t i = 0; i < b.size();) {
        size_t start = i;
        char32_t c;
        if (decode(b, i, c)) {
            in_utf8 += i - start > 1 ? i - start : 0;
            continue;
        }
        if (found.first == std::string::npos) found.first = start;
        ++stray;
    }
    found.most = stray > 0 && stray >= in_utf8;
    return found;
}

// Line and column of a byte, counting characters as read_source does.
source_position place_of(const std::string& b, size_t byte) {
    source_position at{1, 1};
    for (size_t i = 0; i < byte;) {
        char32_t c;
        if (b[i] == '\n') {
            ++at.line, at.column = 1, ++i;
            continue;
        }
        decode(b, i, c);
        ++at.column;
    }
    return at;
}

// A source that is no UTF-8 text at all, told once: UTF-16 by its
// byte-order mark or by NUL bytes at every other place, a DOS code page by
// its bytes, or lines that end in CR alone, more of them than end in LF.
// Empty when the source reads as lines of UTF-8.
std::string unreadable_form(const std::string& b) {
    if (const char* sign = utf16_sign(b)) return std::string("the source is UTF-16, ") + sign + ": save it as UTF-8";
    size_t lone_cr = 0, lf = size_t(std::count(b.begin(), b.end(), '\n'));
    for (size_t i = 0; i < b.size(); ++i) lone_cr += b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n');
    if (lone_cr > lf) return "the source's lines end in CR alone: save it with LF or CR LF line ends";
    if (stray_bytes stray = stray_bytes_of(b); stray.most) {
        source_position at = place_of(b, stray.first);
        bool windows = reads_as_windows(b);
        return "the source is not UTF-8: its bytes from 80h on, the first " +
               hex(static_cast<unsigned char>(b[stray.first]), 2) + "h at line " + std::to_string(at.line) +
               ", column " + std::to_string(at.column) + ", are those of " +
               (windows ? "Windows-1252 or Latin-1" : "a DOS code page, as a DOS editor saves it,") +
               " by the look of them: convert it with iconv -f " + (windows ? "CP1252" : "CP437") + " -t UTF-8";
    }
    return "";
}

}  // namespace

bool pc_character(char32_t c, source_position at, diagnostics& out, std::string& bytes) {
    std::string written = utf8_of(c);
    bytes.clear();
    if (c >= 0x20 && c < 0x7F) {
        bytes = char(c);
    } else if (auto pc = pc_bytes().find(c); pc != pc_bytes().end() && c >= 0x80) {
        char b = char(pc->second);
        if (b == '\n' || b == '\r')
            out.error(at, written + " is byte " + hex(pc->second, 2) + "h in the IBM PC set, which TOPICPOP reads as a line end");
        else if (is_tab_to_topicpop(b))
            out.error(at, written + " is byte " + hex(pc->second, 2) + "h in the IBM PC set, which TOPICPOP expands as a tab");
        else
            bytes = b;
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        out.error(at, "control character " + code_point(c));
    } else if (auto plain = plain_form_of(c)) {
        bytes = plain->text;
        if (plain->typographic) {
            if (bytes.find_first_not_of(std::string(" ") + unbreakable_space) != std::string::npos)
                out.changed(at, text_change::typographic);
        } else {
            out.changed(at, text_change::plain_form);
            if (out.first_time(written))
                out.warning(at, code_point(c) + " " + written + " has no character in the IBM PC set: written " +
                                    (bytes.empty() ? "as nothing" : "as \"" + bytes + "\"") +
                                    " (told once for each character)");
            return true;
        }
    } else {
        out.error(at, code_point(c) + " " + written + " has no character in the IBM PC set (code page 437)");
        return false;
    }
    return !bytes.empty();
}

std::vector<source_line> read_source(const std::string& utf8, diagnostics& out) {
    std::vector<source_line> lines;
    if (std::string form = unreadable_form(utf8); !form.empty()) {
        out.error({1, 1}, form);
        return lines;
    }
    size_t i = 0;
    int number = 1;
    while (i < utf8.size() || lines.empty()) {
        size_t end = utf8.find('\n', i);
        if (end == std::string::npos) end = utf8.size();
        size_t stop = end > i && utf8[end - 1] == '\r' ? end - 1 : end;
        source_line line;
        line.number = number;
        int column = 1;
        for (size_t k = i; k < stop;) {
            source_position at{number, column};
            char32_t c = 0;
            if (!decode(utf8, k, c)) {
                out.error(at, "byte " + hex(static_cast<unsigned char>(utf8[k - 1]), 2) + "h is not UTF-8");
                line.typed += U'\uFFFD';
                ++column;
                continue;
            }
            if (c == byte_order_mark && number == 1 && at.column == 1) continue;
            ++column;
            line.typed += c;
            std::string bytes;
            if (c == '	') bytes = "	";
            else pc_character(c, at, out, bytes);
            for (char b : bytes) {
                line.text += b;
                line.columns.push_back(at.column);
            }
        }
        line.columns.push_back(column);
        expand_line_tabs(line);
        lines.push_back(std::move(line));
        ++number;
        i = end + 1;
        if (end == utf8.size()) break;
    }
    return lines;
}
