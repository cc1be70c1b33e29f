// A help file as TOPICPOP's line reader takes it.
#include "tools/check/file_scan.h"

#include <algorithm>
#include <string_view>

#include "helpfiles/line_reader.h"
#include "platform/platform.h"
#include "tools/check/topicpop_reading.h"
#include "tools/common/cp437.h"

// Splits a help file's bytes into lines in two ways and reports what its encoding does on screen.
// scan_help_file first keeps the host's bytes, guesses the encoding and notes where lines begin,
// then runs TOPICPOP's own reader and records the byte range of each read. line_at and read_at
// look offsets up in those two sorted lists by binary search, so scan_help_file must have filled
// them first. report_bytes then turns byte offsets into numbered warnings.
int file_scan::line_at(int32_t offset) const {
    // Counts the starts at or before offset, which is the line number from 1: with starts 0, 5 and
    // 9, offset 5 gives 2.
    return int(std::upper_bound(line_starts.begin(), line_starts.end(), offset) - line_starts.begin());
}

int file_scan::line_bytes(int32_t start) const {
    // The last line may have no LF and then runs to the end of the file: in "ab\r\ncd", start 0
    // gives 4 and start 4 gives 2.
    size_t lf = bytes.find('\n', size_t(start));
    return int((lf == std::string::npos ? bytes.size() : lf + 1) - size_t(start));
}

const reader_line* file_scan::read_at(int32_t offset) const {
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](int32_t at, const reader_line& line) { return at < line.start; });
    // Each read starts where the one before ended, so the only candidate is the last line starting
    // at or before offset. The test on its end catches an offset past everything that was read.
    if (after == lines.begin()) return nullptr;
    const reader_line& line = *(after - 1);
    return offset < line.end ? &line : nullptr;
}

namespace {

// The length of a well-formed UTF-8 sequence of two or more bytes at at, or 0.
size_t utf8_length(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    // ASCII bytes, continuation bytes and the leads C0h and C1h all stop here, so plain text never
    // counts as UTF-8.
    if (lead < 0xC2) return 0;
    size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return n;
}

std::string hex_bytes(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, since a negative char shifted right would index before digits.
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string more(int count, const char* what) {
    // One case needs no count; 3 with "lines" gives " (3 lines like this)".
    if (count <= 1) return "";
    return " (" + std::to_string(count) + " " + what + " like this)";
}

bool is_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_high(unsigned char c) { return c >= 0x80; }

// CP437's box-drawing characters, single and double lines.
bool is_line_drawing(unsigned char c) { return c >= 0xB3 && c <= 0xDA; }

// UTF-8 only when the file as a whole reads as UTF-8, every byte from 80h
// on in a sequence, and one of its sequences at least is not two of
// CP437's line-drawing characters that happen to read as one, as C4 BF
// for "─┐" does; beside a letter, such a pair is a letter in UTF-8 too.
bool reads_as_utf8(const std::string& b) {
    bool letters = false;
    for (size_t i = 0; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (!is_high(c)) continue;
        size_t n = utf8_length(b, i);
        if (!n) return false;
        bool drawing = n == 2 && is_line_drawing(c) && is_line_drawing(static_cast<unsigned char>(b[i + 1])) &&
                       !(i > 0 && is_letter(static_cast<unsigned char>(b[i - 1]))) &&
                       !(i + 2 < b.size() && is_letter(static_cast<unsigned char>(b[i + 2])));
        letters = letters || !drawing;
        i += n - 1;
    }
    return letters;
}

// How strongly the byte at i reads as Windows-1252 or Latin-1 (positive)
// or as CP437 (negative), from what stands beside it: quotes and dashes
// between words, and letters in words, where CP437 shows other letters,
// lines or Greek.
int windows_evidence(const std::string& b, size_t i) {
    auto at = [&](size_t k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : '\n'; };
    unsigned char c = at(i), before = i > 0 ? at(i - 1) : '\n', after = at(i + 1);
    bool letter_before = is_letter(before), letter_after = is_letter(after);
    auto is_digit = [](unsigned char x) { return x >= '0' && x <= '9'; };
    if (is_high(before) || is_high(after) || is_digit(before) || is_digit(after)) return 0;
    bool word_before = letter_before || before == '.' || before == ',' || before == '!' || before == '?';
    switch (c) {
    case 0x91: case 0x92:  // ‘ ’, or æ Æ
        if (letter_before && letter_after) return c == 0x92 ? 2 : -1;
        if (c == 0x91 && !letter_before && letter_after) return 1;
        if (c == 0x92 && word_before && !letter_after) return 1;
        break;
    case 0x93:  // “, or ô
        if (!letter_before && letter_after) return 1;
        break;
    case 0x94:  // ”, or ö
        if (word_before && !letter_after) return 1;
        break;
    case 0x96: case 0x97:  // – —, or û ù
        if (before == ' ' && after == ' ') return 2;
        break;
    default: break;
    }
    if (!letter_before && !letter_after) return 0;
    // ß in CP437, á in Latin-1: a letter either way.
    if (c == 0xE1) return 0;
    if (c >= 0xC0 && c != 0xD7 && c != 0xF7) {
        if (letter_before && letter_after) return 2;
        // Beside one letter only, the small letters whose CP437 glyphs are
        // Greek and signs that seldom touch a letter; not CP437's lines,
        // nor π, µ, ±, ° or ² (ã, æ, ñ, ø, ý).
        constexpr std::string_view beside_one =
            "\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF5\xF6\xF9\xFA\xFC";
        return beside_one.find(char(c)) != std::string_view::npos ? 1 : 0;
    }
    // CP437's own letters, which Windows-1252 has as punctuation, or not.
    bool cp437_letter = c <= 0xA5 && !(c >= 0x9B && c <= 0x9F);
    return cp437_letter && letter_before && letter_after ? -1 : 0;
}

// Windows-1252 or Latin-1 when that reading is far the likelier: where
// the first byte that tells so lies, else the file's size.
size_t first_windows_byte(const std::string& b) {
    int windows = 0, cp437 = 0;
    size_t first = b.size();
    for (size_t i = 0; i < b.size(); ++i) {
        if (!is_high(static_cast<unsigned char>(b[i]))) continue;
        int evidence = windows_evidence(b, i);
        if (evidence > 0) windows += evidence, first = std::min(first, i);
        cp437 -= std::min(evidence, 0);
    }
    return windows >= 2 && windows > 3 * cp437 ? first : b.size();
}

// Windows-1252's characters at 80h to 9Fh; Latin-1 and Windows-1252 have
// the rest from A0h on where Unicode has them.
char32_t windows_glyph(unsigned char c) {
    static constexpr char32_t from_80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? from_80[c - 0x80] : c;
}

// The word around offset at, up to blanks and line ends.
std::string word_at(const std::string& b, size_t at) {
    auto is_gap = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t start = at, end = at + 1;
    while (start > 0 && at - start < 20 && !is_gap(b[start - 1])) --start;
    while (end < b.size() && end - at < 20 && !is_gap(b[end])) ++end;
    return b.substr(start, end - start);
}

// A 1Ah that the reader reads ends the file early where DOS puts its end
// mark: behind all the text, or at the start of a line that goes straight
// on with the bytes of what followed it, as COPY /B leaves it. Anywhere
// else, within a line or as a word of its own, it is the character "→"
// that TOPICPOP shows, and that topicpop-build writes for it.
bool ends_file_early(const std::string& b, size_t i) {
    if (b.find_first_not_of('\x1A', i) == std::string::npos) return true;
    bool line_start = i == 0 || b[i - 1] == '\n';
    char next = i + 1 < b.size() ? b[i + 1] : '\n';
    return line_start && next != ' ' && next != '\t' && next != '\r' && next != '\n';
}

constexpr char save_as_cp437[] = "save the file as CP437 (DOS's own character set) or plain ASCII";

}  // namespace

// UTF-16: a byte-order mark of either order, or text whose bytes at one
// parity are mostly NUL and at the other hardly ever, in the file's first
// 64 KB, which tell as well as all of it.
const char* utf16_sign(const std::string& b) {
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF")) return "by its byte-order mark";
    size_t nul[2] = {0, 0}, count[2] = {0, 0};
    // Even and odd places are tallied apart. "A\0B\0" has no NUL in its 2 even places and 2 in its
    // 2 odd ones; at least 8 in 10 on one side and at most 1 in 10 on the other make it UTF-16.
    for (size_t i = 0; i < std::min<size_t>(b.size(), 65536); ++i) ++count[i & 1], nul[i & 1] += b[i] == '\0';
    for (int odd = 0; odd < 2; ++odd)
        if (count[odd] >= 2 && nul[odd] * 10 >= count[odd] * 8 && nul[1 - odd] * 10 <= count[1 - odd])
            return "by the NUL bytes between its characters";
    return nullptr;
}

bool reads_as_windows(const std::string& bytes) { return first_windows_byte(bytes) < bytes.size(); }

bool scan_help_file(const char* dos_name, uint16_t limit, std::string host_bytes, file_scan& scan) {
    scan = {};
    scan.bytes = std::move(host_bytes);
    scan.encoding = utf16_sign(scan.bytes)                               ? text_encoding::utf16
                    : reads_as_utf8(scan.bytes)                           ? text_encoding::utf8
                    : first_windows_byte(scan.bytes) < scan.bytes.size() ? text_encoding::windows
                                                                          : text_encoding::cp437;
    scan.line_starts.push_back(0);
    for (size_t i = 0; i < scan.bytes.size(); ++i)
        if (scan.bytes[i] == '\n') scan.line_starts.push_back(int32_t(i + 1));
    return without_open_failure([&] {
        uint16_t handle = open_help_file(dos_name);
        std::vector<char> buffer(limit + 2u);
        int32_t start = 0;
        for (char* line; start < int32_t(scan.bytes.size()) && (line = read_line(buffer.data(), limit, handle));) {
            reader_line r;
            r.start = start;
            r.end = logical_tell(handle);
            r.number = scan.line_at(r.start);
            r.continued = r.start > 0 && scan.bytes[size_t(r.start - 1)] != '\n';
            r.cut = r.end < int32_t(scan.bytes.size()) && scan.bytes[size_t(r.end - 1)] != '\n';
            // read_line ends the text with the first LF it writes or finds.
            r.text.assign(line, size_t(std::find(line, line + limit + 1, '\n') - line));
            scan.lines.push_back(std::move(r));
            start = scan.lines.back().end;
        }
        dos_close_file(handle);
    });
}

void report_bytes(const file_scan& scan, const std::string& shown_name, findings& out) {
    const std::string& b = scan.bytes;
    if (scan.encoding == text_encoding::utf16) {
        const char* sign = utf16_sign(b);
        out.add(shown_name, 1, severity::warning,
                std::string("the file is UTF-16, ") + sign +
                    ": TOPICPOP shows its bytes as CP437, one character as two, and the NUL byte of each ends "
                    "the text on its line",
                save_as_cp437);
        return;
    }
    int utf8_lines = 0, last_utf8_line = 0, early_marks = 0;
    size_t first_utf8 = std::string::npos, first_utf8_length = 0, first_mark = std::string::npos;
    for (size_t i = 0; i < b.size(); ++i) {
        if (size_t n = scan.encoding == text_encoding::utf8 ? utf8_length(b, i) : 0) {
            int line = scan.line_at(int32_t(i));
            if (line != last_utf8_line) ++utf8_lines, last_utf8_line = line;
            if (first_utf8 == std::string::npos) first_utf8 = i, first_utf8_length = n;
            i += n - 1;
        } else if (b[i] == '\x1A' && scan.read_at(int32_t(i)) && ends_file_early(b, i)) {
            if (first_mark == std::string::npos) first_mark = i;
            ++early_marks;
        }
    }
    if (first_utf8 != std::string::npos) {
        std::string sequence = b.substr(first_utf8, first_utf8_length);
        out.add(shown_name, scan.line_at(int32_t(first_utf8)), severity::warning,
                "the file is UTF-8, by its bytes " + hex_bytes(sequence) + " for \"" + sequence +
                    "\": TOPICPOP shows its bytes as CP437, these as \"" + glyphs_utf8(sequence) + "\"" +
                    more(utf8_lines, "lines"),
                save_as_cp437);
    }
    if (scan.encoding == text_encoding::windows) {
        size_t first = first_windows_byte(b);
        std::string word = word_at(b, first), as_windows;
        for (unsigned char c : word) as_windows += utf8_of(windows_glyph(c));
        out.add(shown_name, scan.line_at(int32_t(first)), severity::warning,
                "the file reads as Windows-1252 or Latin-1, by its byte " + hex_bytes(b.substr(first, 1)) +
                    "h in \"" + as_windows + "\": TOPICPOP shows its bytes as CP437, these as \"" +
                    glyphs_utf8(word) + "\"",
                "convert it to CP437, as iconv -f CP1252 -t CP437//TRANSLIT does");
    }
    if (first_mark != std::string::npos)
        out.add(shown_name, scan.line_at(int32_t(first_mark)), severity::warning,
                "1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on past it and shows it "
                "as \"" + glyphs_utf8("\x1A") + "\"" + more(early_marks, "marks"),
                "remove it, or end the file there");
}
