// The reading rules of the help files written out plainly, apart from the
// readers, for the fuzzers to hold the readers to: lines, tab expansion,
// menu tables and page splitting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rules {

// Lines of bytes from a start offset, read limit bytes at a time.
struct line_source {
    const std::string& bytes;
    uint16_t limit;
    size_t position;
    bool behind_line_end = false;  // the last line ended at an LF
    bool ended = false;

    // The line with its LF and NUL, as read_line leaves it in its buffer.
    std::optional<std::string> next() {
        if (ended) return std::nullopt;
        bool at_line_start = behind_line_end;
        behind_line_end = false;
        std::string chunk = position < bytes.size() ? bytes.substr(position, limit) : std::string();
        if (chunk.empty()) return ended = true, std::nullopt;
        // A 1Ah alone behind a line end at the very end of the file is the
        // editors' end mark, no line.
        if (at_line_start && chunk == "\x1A" && chunk.size() < limit) {
            position += 1;
            return ended = true, std::nullopt;
        }
        size_t end = chunk.find('\n');
        if (end == std::string::npos) {
            position += chunk.size();
            end = chunk.size();
        } else {
            position += end + 1;
            behind_line_end = true;
            if (end > 0 && chunk[end - 1] == '\r') --end;
        }
        return chunk.substr(0, end) + "\n" + std::string(1, '\0');
    }
};

// The text of a line up to its first NUL.
inline std::string text_of(const std::string& line) { return line.substr(0, line.find('\0')); }

// Tabs (low seven bits 9) to the next multiple of 8, cut at width.
inline std::string expanded(const std::string& text, size_t width) {
    std::string out;
    for (char c : text) {
        if (out.size() >= width) break;
        if ((uint8_t(c) & 0x7F) == 9) {
            do out += ' ';
            while (out.size() % 8 != 0 && out.size() < width);
        } else {
            out += c;
        }
    }
    return out;
}

// A name as a 13-byte field keeps it: whole up to 12 characters, else the
// first 11 and '>'.
inline std::string stored_name(const std::string& name) { return name.size() <= 12 ? name : name.substr(0, 11) + ">"; }

struct menu {
    std::string title;
    std::vector<std::string> names, labels;  // five each; empty where no item line
};

inline menu menu_of(const std::string& bytes) {
    menu m;
    line_source lines{bytes, 68, 0};
    auto line = lines.next();
    if (line && text_of(*line).rfind(".title:", 0) == 0) {
        m.title = text_of(*line).substr(7);
        line = lines.next();
    }
    for (int i = 0; i < 5; ++i) {
        std::string name, label;
        if (line) {
            std::string text = text_of(*line);
            size_t colon = text.find(':');
            std::string description;
            if (colon != std::string::npos) {
                name = stored_name(text.substr(0, colon));
                description = expanded(text.substr(colon + 1), 50);
                description = description.substr(0, description.find('\n'));
            }
            label = "F" + std::to_string(i + 1) + "  - " + description;
            if (i < 4) line = lines.next();
        }
        m.names.push_back(name);
        m.labels.push_back(label);
    }
    return m;
}

// Pages as PgDn reaches them: each read afresh from its start, ten lines,
// ".pg" ending a page (skipped where one begins), ".end" ending it too,
// five pages at most. Each line as label_or_page_lines holds it, up to the
// first empty one.
inline std::vector<std::vector<std::string>> pages_of(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages;
    size_t start = 0;
    while (pages.size() < 5) {
        line_source lines{bytes, 98, start};
        std::vector<std::string> page;
        while (page.size() < 10) {
            auto line = lines.next();
            if (!line) break;
            std::string text = text_of(*line);
            if (text.rfind(".pg", 0) == 0) {
                if (page.empty()) continue;
                break;
            }
            if (text.rfind(".end", 0) == 0) break;
            page.push_back(expanded(text, 70));
        }
        // A line that begins with NUL still counts, but the screen ends the
        // page at its empty entry.
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].empty()) page.resize(i);
        pages.push_back(page);
        size_t next = lines.position;
        if (!lines.next()) break;
        start = next;
    }
    return pages;
}

}  // namespace rules
