// A help file as TOPICPOP's line reader takes it.
#include "tools/check/file_scan.h"

#include <algorithm>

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

size_t first_utf8(const std::string& b) {
    for (size_t i = 0; i < b.size(); ++i)
        if (utf8_length(b, i)) return i;
    return b.size();
}

constexpr char save_as_cp437[] = "save the file as CP437 (DOS's own character set) or plain ASCII";

}  // namespace

bool scan_help_file(const char* dos_name, uint16_t limit, std::string host_bytes, file_scan& scan) {
    scan = {};
    scan.bytes = std::move(host_bytes);
    // UTF-16 is tested first, so a chance UTF-8 sequence in such a file does not decide. CP437 is
    // what remains when neither shows.
    scan.encoding = utf16_sign(scan.bytes)                      ? text_encoding::utf16
                    : first_utf8(scan.bytes) < scan.bytes.size() ? text_encoding::utf8
                                                                 : text_encoding::cp437;
    scan.line_starts.push_back(0);
    for (size_t i = 0; i < scan.bytes.size(); ++i)
        if (scan.bytes[i] == '\n') scan.line_starts.push_back(int32_t(i + 1));
    return without_open_failure([&] {
        uint16_t handle = open_help_file(dos_name);
        // The search for the LF below looks at limit + 1 characters, so the buffer must hold more
        // than limit.
        std::vector<char> buffer(limit + 2u);
        int32_t start = 0;
        while (char* line = read_line(buffer.data(), limit, handle)) {
            reader_line r;
            r.start = start;
            r.end = logical_tell(handle);
            r.number = scan.line_at(r.start);
            // If reads took bytes 0 to 80 and 80 to 101 of one long line, the first is cut and the
            // second continued, and both carry the same number. The test for start above 0 keeps
            // the index from falling before the file.
            r.continued = r.start > 0 && scan.bytes[size_t(r.start - 1)] != '\n';
            r.cut = r.end < int32_t(scan.bytes.size()) && scan.bytes[size_t(r.end - 1)] != '\n';
            // read_line ends the text with the first LF it writes or finds.
            r.text.assign(line, size_t(std::find(line, line + limit + 1, '\n') - line));
            scan.lines.push_back(std::move(r));
            // r has been moved from, so the end comes from the stored line.
            start = scan.lines.back().end;
        }
        dos_close_file(handle);
    });
}

void report_bytes(const file_scan& scan, const std::string& shown_name, findings& out) {
    const std::string& b = scan.bytes;
    // sign is not null here, because scan_help_file chose utf16 by the same test on the same
    // bytes. The return leaves out the other checks, which would read halves of characters.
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
        if (size_t n = utf8_length(b, i)) {
            int line = scan.line_at(int32_t(i));
            // Offsets only rise, so comparing with the last line seen counts each line once,
            // however many sequences it holds.
            if (line != last_utf8_line) ++utf8_lines, last_utf8_line = line;
            if (first_utf8 == std::string::npos) first_utf8 = i, first_utf8_length = n;
            // Together with the loop's own step this passes the whole sequence: two bytes at 10
            // lead on to 12.
            i += n - 1;
        } else if (b[i] == '\x1A' && scan.read_at(int32_t(i))) {
            // A mark counts only if it lies in a line the reader returned; a closing one that it
            // skipped is no finding.
            if (first_mark == std::string::npos) first_mark = i;
            ++early_marks;
        }
    }
    if (first_utf8 != std::string::npos) {
        // For the bytes C3 A9 the message shows the character they spell in UTF-8 and then the two
        // CP437 glyphs that appear instead.
        std::string sequence = b.substr(first_utf8, first_utf8_length);
        out.add(shown_name, scan.line_at(int32_t(first_utf8)), severity::warning,
                "the file is UTF-8, by its bytes " + hex_bytes(sequence) + " for \"" + sequence +
                    "\": TOPICPOP shows its bytes as CP437, these as \"" + glyphs_utf8(sequence) + "\"" +
                    more(utf8_lines, "lines"),
                save_as_cp437);
    }
    if (first_mark != std::string::npos)
        out.add(shown_name, scan.line_at(int32_t(first_mark)), severity::warning,
                "1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on past it and shows it "
                "as \"" + glyphs_utf8("\x1A") + "\"" + more(early_marks, "marks"),
                "remove it, or end the file there");
}
