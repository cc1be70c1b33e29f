// The Markdown of a help library, read block by block.
#include "tools/builder/markdown.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "tools/builder/html_text.h"
#include "tools/builder/inline_marks.h"
#include "tools/common/cp437.h"

namespace {

// Raw text of a block: its bytes and their places in the source.
using raw_text = marked_text;

size_t indent_of(const std::string& s) {
    size_t n = 0;
    while (n < s.size() && s[n] == ' ') ++n;
    return n;
}

bool is_blank(const source_line& line) { return indent_of(line.text) == line.text.size(); }

// From start up to the end of the line, trailing blanks left out.
raw_text raw_from(const source_line& line, size_t start) {
    raw_text raw;
    size_t end = line.text.size();
    while (end > start && line.text[end - 1] == ' ') --end;
    for (size_t i = start; i < end; ++i) raw.add(line.text[i], line.at(i));
    return raw;
}

// ATX heading: its level, and where its text starts; 0 when none.
int heading_level(const std::string& s, size_t& text_start) {
    size_t i = indent_of(s);
    if (i > 3) return 0;
    size_t hashes = 0;
    while (i + hashes < s.size() && s[i + hashes] == '#') ++hashes;
    if (hashes == 0 || hashes > 6) return 0;
    size_t after = i + hashes;
    if (after < s.size() && s[after] != ' ') return 0;
    text_start = after + indent_of(s.substr(after));
    return int(hashes);
}

// The opening fence's character and length; 0 when the line is none.
size_t fence_length(const std::string& s, char& fence) {
    size_t i = indent_of(s);
    if (i > 3 || i >= s.size() || (s[i] != '`' && s[i] != '~')) return 0;
    size_t n = 0;
    while (i + n < s.size() && s[i + n] == s[i]) ++n;
    if (n < 3) return 0;
    if (s[i] == '`' && s.find('`', i + n) != std::string::npos) return 0;
    fence = s[i];
    return n;
}

bool closes_fence(const std::string& s, char fence, size_t length) {
    size_t i = indent_of(s);
    if (i > 3) return false;
    size_t n = 0;
    while (i + n < s.size() && s[i + n] == fence) ++n;
    return n >= length && indent_of(s.substr(i + n)) == s.size() - i - n;
}

bool is_rule(const std::string& s) {
    size_t i = indent_of(s);
    if (i > 3 || i >= s.size() || !std::strchr("-*_", s[i])) return false;
    char c = s[i];
    int count = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == c) ++count;
        else if (s[i] != ' ') return false;
    }
    return count >= 3;
}

// A list item's mark: where it begins and ends, and where its text
// begins; false when the line starts none.
bool list_mark(const std::string& s, size_t& mark_start, size_t& mark_end, size_t& content) {
    size_t i = indent_of(s);
    size_t j = i;
    if (j < s.size() && std::strchr("-*+", s[j])) {
        ++j;
    } else {
        while (j < s.size() && j - i < 9 && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == i || j >= s.size() || (s[j] != '.' && s[j] != ')')) return false;
        ++j;
    }
    if (j < s.size() && s[j] != ' ') return false;
    mark_start = i, mark_end = j;
    size_t spaces = indent_of(s.substr(j));
    content = j + (spaces == 0 || spaces > 4 ? 1 : spaces);
    if (j + spaces == s.size()) content = j + 1;
    return true;
}

// The cells of a table row, split at pipes that no backslash escapes.
std::vector<raw_text> split_row(const source_line& line) {
    raw_text raw = raw_from(line, indent_of(line.text));
    std::vector<raw_text> cells(1);
    size_t start = 0, end = raw.bytes.size();
    if (start < end && raw.bytes[start] == '|') ++start;
    if (end > start && raw.bytes[end - 1] == '|' && (end < 2 || raw.bytes[end - 2] != '\\')) --end;
    for (size_t i = start; i < end; ++i) {
        if (raw.bytes[i] == '\\' && i + 1 < end && raw.bytes[i + 1] == '|') {
            cells.back().add('|', raw.at[i + 1]);
            ++i;
        } else if (raw.bytes[i] == '|') {
            cells.emplace_back();
        } else {
            cells.back().add(raw.bytes[i], raw.at[i]);
        }
    }
    for (auto& cell : cells) {
        size_t a = 0, b = cell.bytes.size();
        while (a < b && cell.bytes[a] == ' ') ++a;
        while (b > a && cell.bytes[b - 1] == ' ') --b;
        cell.bytes = cell.bytes.substr(a, b - a);
        cell.at = std::vector<source_position>(cell.at.begin() + long(a), cell.at.begin() + long(b));
    }
    return cells;
}

bool delimiter_row(const source_line& line, std::vector<column_align>& align) {
    if (line.text.find('-') == std::string::npos) return false;
    align.clear();
    for (const auto& cell : split_row(line)) {
        const std::string& c = cell.bytes;
        if (c.empty()) return false;
        bool left = c.front() == ':', right = c.back() == ':';
        size_t dashes = c.size() - left - right;
        if (dashes == 0 || c.substr(left, dashes).find_first_not_of('-') != std::string::npos) return false;
        align.push_back(left && right ? column_align::centre : right ? column_align::right : column_align::left);
    }
    return true;
}

// Whether raw ends in a word that is a DOS path, C:\ or DOS\UTIL\, whose
// last backslash is a part of it rather than a line break.
bool ends_in_path(const raw_text& raw) {
    size_t word = raw.bytes.find_last_of(' ', raw.bytes.size() - 1);
    word = word == std::string::npos ? 0 : word + 1;
    std::string_view front(raw.bytes.data() + word, raw.bytes.size() - 1 - word);
    return front.find_first_of(":\\") != std::string_view::npos;
}

// The pieces of a paragraph: its lines joined by blanks, parted where a
// line ends in two blanks, or in a backslash that ends no path.
std::vector<marked_text> paragraph_pieces(const std::vector<const source_line*>& lines, const std::vector<size_t>& starts,
                                          diagnostics& out) {
    std::vector<marked_text> pieces;
    raw_text piece;
    bool in_quote = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const source_line& line = *lines[k];
        size_t start = starts[k];
        start += indent_of(line.text.substr(std::min(start, line.text.size())));
        // A quote in a list item's text: its marks go, its text joins the item's.
        if (k == 0 || in_quote)
            while (start < line.text.size() && line.text[start] == '>') {
                in_quote = true;
                ++start;
                start += indent_of(line.text.substr(start));
            }
        raw_text raw = raw_from(line, std::min(start, line.text.size()));
        bool last = k + 1 == lines.size();
        bool hard = !last && ((line.text.size() >= 2 && line.text.ends_with("  ")) ||
                              (!raw.bytes.empty() && raw.bytes.back() == '\\' && !ends_in_path(raw)));
        if (hard && !raw.bytes.empty() && raw.bytes.back() == '\\') raw.bytes.pop_back(), raw.at.pop_back();
        if (!piece.bytes.empty()) piece.add(' ', line.at(start));
        piece.bytes += raw.bytes;
        piece.at.insert(piece.at.end(), raw.at.begin(), raw.at.end());
        if (hard) {
            pieces.push_back(inline_text(piece, out, true));
            piece = {};
        }
    }
    pieces.push_back(inline_text(piece, out, true));
    return pieces;
}

// An underline that makes the text above it a heading: 1 for a line of
// =, 2 for one of -; 0 for neither.
int setext_level(const std::string& s) {
    size_t i = indent_of(s);
    size_t end = s.find_last_not_of(' ');
    if (i > 3 || i >= s.size() || (s[i] != '=' && s[i] != '-')) return 0;
    return s.find_first_not_of(s[i], i) > end ? (s[i] == '=' ? 1 : 2) : 0;
}

// Where a block quote's line begins: its first >, or npos.
size_t quote_mark(const std::string& s) {
    size_t i = indent_of(s);
    return i <= 3 && i < s.size() && s[i] == '>' ? i : std::string::npos;
}

// A link's definition, [label]: address, which readers show nowhere; a
// footnote's, [^label]: text, is text.
bool is_link_definition(const std::string& s) {
    size_t i = indent_of(s);
    if (i > 3 || i + 1 >= s.size() || s[i] != '[' || s[i + 1] == '^') return false;
    size_t close = s.find("]:", i + 1);
    if (close == std::string::npos || close == i + 1 || s.find(']', i + 1) < close) return false;
    size_t target = s.find_first_not_of(' ', close + 2);
    return target != std::string::npos;
}

struct heading_entry {
    int level;
    raw_text raw;  // its text as written, closing #s left out
    source_position at;
};

// HTML's text: comments and tags left out, an image's description kept,
// parted into pieces where a tag ends a line or a block. Each kind of tag
// is told once.
std::vector<raw_text> html_pieces(const raw_text& raw, diagnostics& out) {
    std::vector<raw_text> pieces(1);
    for (size_t i = 0; i < raw.bytes.size();) {
        html_tag tag = raw.bytes[i] == '<' ? html_tag_at(raw.bytes, i) : html_tag{};
        if (!tag.end) {
            pieces.back().add(raw.bytes[i], raw.at[i]);
            ++i;
            continue;
        }
        if (tag.name != "!--" && out.first_time("<" + tag.name + ">"))
            out.warning(raw.at[i], "HTML <" + tag.name + "> left out" +
                                       (tag.name == "img" ? ", its description kept" : ", its text kept") +
                                       ": TOPICPOP shows no HTML (told once for each tag)");
        if (tag.breaks_line) pieces.emplace_back();
        for (size_t k = 0; k < tag.description_length; ++k)
            pieces.back().add(raw.bytes[tag.description_start + k], raw.at[tag.description_start + k]);
        i = tag.end;
    }
    return pieces;
}

struct entry {
    bool is_heading = false;
    heading_entry heading{};
    block text;
};

class block_reader {
public:
    block_reader(const std::vector<source_line>& lines, diagnostics& out) : lines(lines), out(out) {}

    std::vector<entry> read() {
        bool after_blank = true;
        while (i < lines.size()) {
            const source_line& line = lines[i];
            const std::string& s = line.text;
            size_t text_start = 0, m0, m1, content;
            char fence;
            if (is_blank(line)) {
                after_blank = true;
                ++i;
                continue;
            }
            if (size_t n = fence_length(s, fence)) {
                read_fenced(fence, n);
            } else if (int level = heading_level(s, text_start)) {
                entry e;
                e.is_heading = true;
                e.heading = {level, heading_raw(line, text_start), line.at(text_start)};
                entries.push_back(e);
                ++i;
            } else if (quote_mark(s) != std::string::npos) {
                read_quote();
            } else if (bool kept, comment; opens_html_block(s, true, kept, comment)) {
                read_html(kept, comment);
            } else if (is_link_definition(s)) {
                // Readers show it nowhere; the links that name it keep their text.
                ++i;
            } else if (is_rule(s)) {
                entry e;
                e.text.kind = block_kind::page_break;
                e.text.at = line.at(indent_of(s));
                entries.push_back(e);
                ++i;
            } else if (starts_table()) {
                read_table();
            } else if (list_mark(s, m0, m1, content)) {
                read_list();
            } else if (after_blank && indent_of(s) >= 4) {
                read_indented();
            } else {
                read_paragraph();
            }
            after_blank = false;
        }
        return entries;
    }

    // A heading's text without a closing run of #.
    static raw_text heading_raw(const source_line& line, size_t start) {
        raw_text raw = raw_from(line, std::min(start, line.text.size()));
        size_t end = raw.bytes.size();
        size_t hashes = end;
        while (hashes > 0 && raw.bytes[hashes - 1] == '#') --hashes;
        if (hashes < end && (hashes == 0 || raw.bytes[hashes - 1] == ' ')) {
            while (hashes > 0 && raw.bytes[hashes - 1] == ' ') --hashes;
            raw.bytes.resize(hashes);
            raw.at.resize(hashes);
        }
        return raw;
    }

private:
    const std::vector<source_line>& lines;
    diagnostics& out;
    std::vector<entry> entries;
    size_t i = 0;

    // What ends a paragraph or a list item's text without a blank line. In
    // a paragraph only a list that starts with text, and counts from 1 if
    // it counts, does: "in\n2024. we" goes on as text.
    bool interrupts(const source_line& line, bool in_list = false) const {
        size_t t, a, b, c;
        char f;
        bool kept, comment;
        if (is_blank(line) || fence_length(line.text, f) || heading_level(line.text, t) || is_rule(line.text) ||
            quote_mark(line.text) != std::string::npos || opens_html_block(line.text, false, kept, comment))
            return true;
        if (!list_mark(line.text, a, b, c)) return false;
        if (in_list) return true;
        bool ordered = std::isdigit(static_cast<unsigned char>(line.text[a]));
        return c < line.text.size() && (!ordered || line.text.substr(a, b - a - 1) == "1");
    }

    bool starts_table() const {
        std::vector<column_align> align;
        return i + 1 < lines.size() && lines[i].text.find('|') != std::string::npos &&
               delimiter_row(lines[i + 1], align);
    }

    void read_fenced(char fence, size_t length) {
        entry e;
        e.text.kind = block_kind::code;
        const source_line& open = lines[i];
        e.text.at = open.at(indent_of(open.text));
        size_t indent = indent_of(open.text);
        ++i;
        for (;; ++i) {
            if (i >= lines.size()) {
                out.error(e.text.at, "code block is not closed: no fence of " + std::to_string(length) + " " +
                                         std::string(1, fence) + " or more ends it");
                break;
            }
            if (closes_fence(lines[i].text, fence, length)) {
                ++i;
                break;
            }
            const source_line& line = lines[i];
            e.text.code_lines.push_back(raw_from(line, std::min(indent, indent_of(line.text))));
        }
        entries.push_back(e);
    }

    void read_indented() {
        entry e;
        e.text.kind = block_kind::code;
        e.text.at = lines[i].at(4);
        size_t blanks = 0;
        for (; i < lines.size(); ++i) {
            if (is_blank(lines[i])) {
                ++blanks;
                continue;
            }
            if (indent_of(lines[i].text) < 4) break;
            for (; blanks; --blanks) e.text.code_lines.emplace_back();
            e.text.code_lines.push_back(raw_from(lines[i], 4));
        }
        i -= blanks;
        entries.push_back(e);
    }

    void read_paragraph() {
        entry e;
        e.text.at = lines[i].at(indent_of(lines[i].text));
        std::vector<const source_line*> taken;
        std::vector<size_t> starts;
        do {
            // A line of = or - right under text underlines it into a heading.
            if (int level = setext_level(lines[i].text); level && !taken.empty()) {
                entry h;
                h.is_heading = true;
                h.heading.level = level;
                h.heading.at = e.text.at;
                for (const source_line* line : taken) {
                    raw_text raw = raw_from(*line, indent_of(line->text));
                    if (!h.heading.raw.bytes.empty()) h.heading.raw.add(' ', line->at(indent_of(line->text)));
                    h.heading.raw.bytes += raw.bytes;
                    h.heading.raw.at.insert(h.heading.raw.at.end(), raw.at.begin(), raw.at.end());
                }
                entries.push_back(h);
                ++i;
                return;
            }
            taken.push_back(&lines[i]);
            starts.push_back(0);
            ++i;
        } while (i < lines.size() && (setext_level(lines[i].text) || (!interrupts(lines[i]) && !starts_table())));
        e.text.pieces = paragraph_pieces(taken, starts, out);
        entries.push_back(e);
    }

    // A block quote line for line: its > marks gone, each line as deep as
    // its marks say; a line without > goes on the line before, as readers
    // read it, until a blank line or another block.
    void read_quote() {
        entry e;
        e.text.kind = block_kind::quote;
        e.text.at = lines[i].at(quote_mark(lines[i].text));
        int depth = 0;
        for (; i < lines.size(); ++i) {
            const source_line& line = lines[i];
            size_t k = quote_mark(line.text);
            if (k == std::string::npos) {
                if (is_blank(line) || e.text.pieces.back().bytes.empty() || interrupts(line) || starts_table()) break;
                k = indent_of(line.text);
            } else {
                depth = 0;
                while (k < line.text.size() && line.text[k] == '>') {
                    ++depth;
                    ++k;
                    if (k < line.text.size() && line.text[k] == ' ') ++k;
                    size_t next = k + indent_of(line.text.substr(k));
                    if (next < line.text.size() && line.text[next] == '>' && next - k <= 3) k = next;
                }
            }
            e.text.pieces.push_back(inline_text(raw_from(line, k), out, true));
            e.text.depths.push_back(depth);
        }
        entries.push_back(e);
    }

    // An HTML block: a comment is left out, <pre> kept line for line as
    // code, and of any other the text between its tags is a paragraph.
    void read_html(bool kept_lines, bool comment) {
        source_position at = lines[i].at(indent_of(lines[i].text));
        std::vector<raw_text> raw_lines;
        for (; i < lines.size(); ++i) {
            if (!kept_lines && !comment && is_blank(lines[i])) break;
            raw_lines.push_back(raw_from(lines[i], 0));
            if ((kept_lines || comment) && html_block_ends(lines[i].text, kept_lines, comment)) {
                ++i;
                break;
            }
        }
        entry e;
        e.text.at = at;
        if (kept_lines) {
            e.text.kind = block_kind::code;
            for (size_t k = 0; k < raw_lines.size(); ++k) {
                std::vector<raw_text> pieces = html_pieces(raw_lines[k], out);
                raw_text shown;
                for (const auto& piece : pieces) {
                    shown.bytes += piece.bytes;
                    shown.at.insert(shown.at.end(), piece.at.begin(), piece.at.end());
                }
                // The lines of <pre> and </pre> alone are no lines of the block.
                bool tags_alone = shown.bytes.find_first_not_of(' ') == std::string::npos &&
                                  raw_lines[k].bytes.find('<') != std::string::npos;
                if (tags_alone && (k == 0 || k + 1 == raw_lines.size())) continue;
                e.text.code_lines.push_back(shown);
            }
            if (!e.text.code_lines.empty()) entries.push_back(e);
            return;
        }
        raw_text joined;
        for (const auto& raw : raw_lines) {
            size_t a = 0;
            while (a < raw.bytes.size() && raw.bytes[a] == ' ') ++a;
            if (a == raw.bytes.size()) continue;
            if (!joined.bytes.empty()) joined.add(' ', raw.at[a]);
            joined.bytes += raw.bytes.substr(a);
            joined.at.insert(joined.at.end(), raw.at.begin() + long(a), raw.at.end());
        }
        for (const auto& piece : html_pieces(joined, out)) {
            marked_text text = inline_text(piece, out);
            if (text.bytes.find_first_not_of(' ') != std::string::npos) e.text.pieces.push_back(text);
        }
        if (!e.text.pieces.empty()) entries.push_back(e);
    }

    void read_table() {
        entry e;
        e.text.kind = block_kind::table;
        e.text.at = lines[i].at(indent_of(lines[i].text));
        delimiter_row(lines[i + 1], e.text.align);
        auto add_row = [&](const source_line& line) {
            std::vector<marked_text> row;
            for (const auto& cell : split_row(line)) row.push_back(inline_text(cell, out));
            if (row.size() > e.text.align.size())
                out.warning(line.at(indent_of(line.text)),
                            "table row has " + std::to_string(row.size()) + " cells and its head " +
                                std::to_string(e.text.align.size()) + ": the rest are left out");
            row.resize(e.text.align.size());
            e.text.rows.push_back(row);
        };
        add_row(lines[i]);
        i += 2;
        while (i < lines.size() && !interrupts(lines[i]) && lines[i].text.find('|') != std::string::npos)
            add_row(lines[i++]);
        entries.push_back(e);
    }

    struct open_item {
        size_t content;  // the source column its text starts at
        int hang;        // the output column its text hangs at
        bool has_child = false;
    };

    void read_list() {
        std::vector<open_item> open;
        bool blank_before = false;
        size_t list_start = entries.size();
        while (i < lines.size()) {
            const source_line& line = lines[i];
            if (is_blank(line)) {
                blank_before = true;
                ++i;
                continue;
            }
            size_t m0, m1, content;
            size_t indent = indent_of(line.text);
            bool marked = list_mark(line.text, m0, m1, content) && !is_rule(line.text);
            while (!open.empty() && indent < open.back().content) open.pop_back();
            if (marked) {
                if (open.empty() && !entries.empty() && blank_before && indent >= 4) break;
                entry e;
                e.text.kind = block_kind::list_item;
                e.text.at = line.at(m0);
                e.text.mark = line.text.substr(m0, m1 - m0);
                e.text.indent = open.empty() ? 0 : open.back().hang;
                e.text.spaced = blank_before || !last_was_item;
                if (!open.empty() && !open.back().has_child) {
                    open.back().has_child = true;
                    entries.back().text.leads_child = true;
                }
                open.push_back({content, e.text.indent + int(e.text.mark.size()) + 1});
                read_item_text(e, content);
            } else if (blank_before) {
                if (open.empty() || interrupts(line) || starts_table()) break;
                entry e;
                e.text.kind = block_kind::list_item;
                e.text.at = line.at(indent);
                e.text.indent = open.back().hang;
                read_item_text(e, open.back().content);
            } else {
                break;
            }
            blank_before = false;
        }
        for (size_t k = list_start + 1; k < entries.size(); ++k) entries[k].text.continues_list = true;
        // Blank lines behind the list belong to what follows.
        while (i > 0 && is_blank(lines[i - 1])) --i;
        last_was_item = false;
    }

    bool last_was_item = false;

    void read_item_text(entry& e, size_t content) {
        std::vector<const source_line*> taken;
        std::vector<size_t> starts;
        taken.push_back(&lines[i]);
        starts.push_back(content);
        for (++i; i < lines.size() && !interrupts(lines[i], true) && !starts_table(); ++i) {
            taken.push_back(&lines[i]);
            starts.push_back(0);
        }
        e.text.pieces = paragraph_pieces(taken, starts, out);
        entries.push_back(e);
        last_was_item = true;
    }
};

std::string collapsed(const marked_text& text) {
    std::string out;
    for (char c : text.bytes) {
        char shown = c == unbreakable_space ? ' ' : c;
        if (shown == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += shown;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A heading's section: its label, the name it gives in {#name}, and the
// heading as a line of a page.
section heading_section(const heading_entry& h, diagnostics& out) {
    section t;
    t.level = h.level;
    raw_text raw = h.raw;
    t.at = h.at;
    if (!raw.bytes.empty() && raw.bytes.back() == '}') {
        size_t open = raw.bytes.rfind("{#");
        if (open != std::string::npos) {
            t.name_at = raw.at[open];
            std::string name = raw.bytes.substr(open + 2, raw.bytes.size() - open - 3);
            size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
            t.given_name = a == std::string::npos ? "" : name.substr(a, b - a + 1);
            if (t.given_name.empty()) out.error(t.name_at, "{#} gives no file name");
            size_t end = open;
            while (end > 0 && raw.bytes[end - 1] == ' ') --end;
            raw.bytes.resize(end);
            raw.at.resize(end);
        }
    }
    marked_text text = inline_text(raw, out);
    t.label = collapsed(text);
    t.heading.kind = block_kind::heading;
    t.heading.at = t.at;
    t.heading.pieces.push_back(text);
    return t;
}

}  // namespace

section read_markdown(const std::vector<source_line>& lines, diagnostics& out) {
    section document;
    std::vector<section*> open{&document};
    for (auto& e : block_reader(lines, out).read()) {
        if (!e.is_heading) {
            open.back()->text.push_back(std::move(e.text));
            continue;
        }
        section s = heading_section(e.heading, out);
        while (open.size() > 1 && open.back()->level >= s.level) open.pop_back();
        open.back()->sections.push_back(std::move(s));
        open.push_back(&open.back()->sections.back());
    }
    return document;
}
