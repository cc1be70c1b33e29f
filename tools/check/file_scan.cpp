// A help file as TOPICPOP's line reader takes it.
#include "tools/check/file_scan.h"

#include <algorithm>

#include "helpfiles/line_reader.h"
#include "tools/common/cp437.h"

int file_scan::line_at(int32_t offset) const {
    int32_t end = std::min<int32_t>(offset, int32_t(bytes.size()));
    return 1 + int(std::count(bytes.begin(), bytes.begin() + end, '\n'));
}

int file_scan::line_bytes(int32_t start) const {
    size_t lf = bytes.find('\n', size_t(start));
    return int((lf == std::string::npos ? bytes.size() : lf + 1) - size_t(start));
}

file_scan scan_help_file(const char* dos_name, uint16_t limit, const std::string& host_bytes) {
    file_scan scan;
    scan.bytes = host_bytes;
    uint16_t handle = open_help_file(dos_name);
    std::vector<char> buffer(limit + 2u);
    int32_t start = 0;
    while (char* line = read_line(buffer.data(), limit, handle)) {
        reader_line r;
        r.start = start;
        r.end = logical_tell(handle);
        r.number = scan.line_at(r.start);
        r.continued = r.start > 0 && scan.bytes[size_t(r.start - 1)] != '\n';
        r.cut = r.end < int32_t(scan.bytes.size()) && scan.bytes[size_t(r.end - 1)] != '\n';
        // read_line ends the text with the first LF it writes or finds.
        r.text.assign(line, size_t(std::find(line, line + limit + 1, '\n') - line));
        scan.lines.push_back(r);
        start = r.end;
    }
    dos_close(handle);
    return scan;
}

namespace {

// The length of a well-formed UTF-8 sequence of two or more bytes at at, or 0.
size_t utf8_length(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return n;
}

std::string hex_bytes(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string more(int count, const char* what) {
    if (count <= 1) return "";
    return " (" + std::to_string(count) + " " + what + " like this)";
}

// Whether a byte of the file lies in a line that the reader returned; a
// closing 1Ah that it skipped does not.
bool is_read(const file_scan& scan, size_t offset) {
    for (const auto& line : scan.lines)
        if (int32_t(offset) >= line.start && int32_t(offset) < line.end) return true;
    return false;
}

}  // namespace

void report_bytes(const file_scan& scan, const std::string& shown_name, findings& out) {
    const std::string& b = scan.bytes;
    int utf8_lines = 0, last_utf8_line = 0, early_marks = 0;
    size_t first_utf8 = std::string::npos, first_utf8_length = 0, first_mark = std::string::npos;
    for (size_t i = 0; i < b.size(); ++i) {
        if (size_t n = utf8_length(b, i)) {
            int line = scan.line_at(int32_t(i));
            if (line != last_utf8_line) ++utf8_lines, last_utf8_line = line;
            if (first_utf8 == std::string::npos) first_utf8 = i, first_utf8_length = n;
            i += n - 1;
        } else if (b[i] == '\x1A' && is_read(scan, i)) {
            if (first_mark == std::string::npos) first_mark = i;
            ++early_marks;
        }
    }
    if (first_utf8 != std::string::npos) {
        std::string sequence = b.substr(first_utf8, first_utf8_length);
        out.add(shown_name, scan.line_at(int32_t(first_utf8)), severity::warning,
                "bytes " + hex_bytes(sequence) + " look like UTF-8 \"" + sequence +
                    "\": TOPICPOP shows them as the IBM PC glyphs \"" + glyphs_utf8(sequence) + "\"" +
                    more(utf8_lines, "lines"));
    }
    if (first_mark != std::string::npos)
        out.add(shown_name, scan.line_at(int32_t(first_mark)), severity::warning,
                "1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on past it and shows it "
                "as \"" + glyphs_utf8("\x1A") + "\"" + more(early_marks, "marks"));
}
