// The Markdown of a help library, read block by block.
#include "tools/builder/markdown.h"

#include <algorithm>
#include <map>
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

// A block quote is told where it begins: the > may be DOS's too.
void tell_quote(diagnostics& out, source_position at) {
    out.warning(at, "a block quote: its > marks are left out and its lines indented; were the > DOS's "
                    "redirection, write \\> to keep it");
}

// A quote's > has a blank behind it, or ends the line, or another > that
// does: >NUL and >>LOG.TXT at the start of a line are DOS's redirection.
bool is_quote_mark(const std::string& s, size_t i) {
    size_t k = i;
    while (k < s.size() && s[k] == '>') ++k;
    return k > i && (k == s.size() || s[k] == ' ');
}

// The characters of line from one byte up to another that the reading
// takes off the page, recorded with their kind; blanks are layout.
void taken_off(const source_line& line, size_t from, size_t to, text_change kind, diagnostics& out) {
    for (size_t k = from; k < std::min(to, line.text.size()); ++k)
        if (line.text[k] != ' ' && (k == from || line.columns[k] != line.columns[k - 1])) out.changed(line.at(k), kind);
}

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

// A table row's cells, and the place of the pipe in front of each but a
// first that none opens.
struct table_row {
    std::vector<raw_text> cells;
    std::vector<source_position> pipes;
    source_position path_pipe;  // the first behind a path's backslash, C:\|; line 0 for none
};

// The cells of a table row, split at pipes outside code. A backslash in
// front of a pipe keeps it in the cell and goes, where it begins the cell
// or follows a blank; behind a character of a word it ends a path, C:\|,
// and stays. The pipes go, and with out, are recorded so.
table_row split_row(const source_line& line, diagnostics* out = nullptr) {
    raw_text raw = raw_from(line, indent_of(line.text));
    std::vector<code_span> code = code_spans(raw.bytes);
    size_t next_code = 0;
    table_row row;
    std::vector<raw_text>& cells = row.cells;
    cells.emplace_back();
    auto escapes = [&](size_t i) {
        return raw.bytes[i] == '\\' && i + 1 < raw.bytes.size() && raw.bytes[i + 1] == '|' &&
               (cells.back().bytes.find_first_not_of(' ') == std::string::npos || raw.bytes[i - 1] == ' ');
    };
    auto pipe = [&](size_t i) {
        if (out) out->changed(raw.at[i], text_change::table_pipe);
    };
    size_t start = 0, end = raw.bytes.size();
    if (start < end && raw.bytes[start] == '|') pipe(start++);
    for (size_t i = start; i < end; ++i) {
        while (next_code < code.size() && code[next_code].open < i) ++next_code;
        if (next_code < code.size() && code[next_code].open == i && code[next_code].close < end) {
            for (size_t stop = code[next_code].close + code[next_code].length; i < stop; ++i)
                cells.back().add(raw.bytes[i], raw.at[i]);
            --i;
        } else if (escapes(i)) {
            if (out) out->changed(raw.at[i], text_change::escape);
            if (out && (i + 2 >= end || raw.bytes[i + 2] != ' '))
                out->warning(raw.at[i], "\\| is a | in the cell, its backslash left out; were the backslash the end "
                                        "of a path, CD \\, and the | the cell's end, put a blank between them");
            cells.back().add('|', raw.at[i + 1]);
            ++i;
        } else if (raw.bytes[i] == '|') {
            if (i > 0 && raw.bytes[i - 1] == '\\' && row.path_pipe.line == 0) row.path_pipe = raw.at[i];
            pipe(i);
            if (i + 1 == end) break;
            cells.emplace_back();
            row.pipes.push_back(raw.at[i]);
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
    return row;
}

bool delimiter_row(const source_line& line, std::vector<column_align>& align) {
    if (line.text.find('-') == std::string::npos) return false;
    align.clear();
    for (const auto& cell : split_row(line).cells) {
        const std::string& c = cell.bytes;
        if (c.empty()) return false;
        bool left = c.front() == ':', right = c.back() == ':';
        size_t dashes = c.size() - left - right;
        if (dashes == 0 || c.substr(left, dashes).find_first_not_of('-') != std::string::npos) return false;
        align.push_back(left && right ? column_align::centre : right ? column_align::right : column_align::left);
    }
    return true;
}

// The first tab in raw, which stands for the blanks it was expanded to.
const source_position* first_tab(const source_line& line, const raw_text& raw) {
    for (const auto& at : raw.at)
        if (line.typed[size_t(at.column - 1)] == U'\t') return &at;
    return nullptr;
}

// Text read inline, parted where it asks for a line break (<br>).
void add_broken(std::vector<marked_text>& pieces, const marked_text& text) {
    pieces.emplace_back();
    for (size_t k = 0; k < text.bytes.size(); ++k) {
        if (text.bytes[k] == line_break) pieces.emplace_back();
        else pieces.back().add(text.bytes[k], text.at[k]);
    }
}

// Text that is one line, a heading's or a cell's: a line break in it is a blank.
marked_text on_one_line(marked_text text) {
    std::replace(text.bytes.begin(), text.bytes.end(), line_break, ' ');
    return text;
}

// The pieces of a paragraph: its lines joined by blanks, parted where a
// line ends in two blanks. A backslash at the end of a line is text, as
// in CD \ or C:\DOS\, and breaks nothing.
std::vector<marked_text> paragraph_pieces(const std::vector<const source_line*>& lines, const std::vector<size_t>& starts,
                                          diagnostics& out, const link_definitions& links) {
    std::vector<marked_text> pieces;
    raw_text piece;
    bool in_quote = false, tab_told = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const source_line& line = *lines[k];
        size_t start = starts[k];
        start += indent_of(line.text.substr(std::min(start, line.text.size())));
        // A quote in a list item's text: its marks go, its text joins the item's.
        if (k == 0 || in_quote)
            while (start < line.text.size() && is_quote_mark(line.text, start)) {
                if (!in_quote) tell_quote(out, line.at(start));
                out.changed(line.at(start), text_change::quote_mark);
                in_quote = true;
                ++start;
                start += indent_of(line.text.substr(start));
            }
        raw_text raw = raw_from(line, std::min(start, line.text.size()));
        if (const source_position* tab = first_tab(line, raw); tab && !tab_told) {
            tab_told = true;
            out.warning(*tab, "a tab inside a paragraph shows as one blank, as any blanks between words do, since "
                              "the paragraph is wrapped; to keep the text in columns, write it as code (four blanks "
                              "in front) or as a table");
        }
        bool last = k + 1 == lines.size();
        bool hard = !last && line.text.size() >= 2 && line.text.ends_with("  ");
        if (!piece.bytes.empty()) piece.add(' ', line.at(start));
        piece.add(raw);
        if (hard) {
            add_broken(pieces, inline_text(piece, out, true, &links));
            piece = {};
        }
    }
    add_broken(pieces, inline_text(piece, out, true, &links));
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
    return i <= 3 && i < s.size() && is_quote_mark(s, i) ? i : std::string::npos;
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
    html_tags tags(raw.bytes);
    for (size_t i = 0; i < raw.bytes.size();) {
        html_tag tag = tags.at(i, raw.bytes.size());
        if (!tag.end) {
            pieces.back().add(raw.bytes[i], raw.at[i]);
            ++i;
            continue;
        }
        if (tag.breaks_line) pieces.emplace_back();
        leave_out_html(tag, raw, i, out, pieces.back());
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
    block_reader(const std::vector<source_line>& lines, diagnostics& out) : lines(lines), out(out) {
        find_link_definitions();
    }

    link_definitions links;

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
                e.heading = {level, heading_raw(line, text_start, out), line.at(text_start)};
                entries.push_back(e);
                ++i;
            } else if (quote_mark(s) != std::string::npos) {
                read_quote();
            } else if (bool kept, comment; opens_html_block(s, true, kept, comment)) {
                read_html(kept, comment);
            } else if (is_link_definition(s)) {
                // Readers show it nowhere; the links that name it keep their text.
                taken_off(line, 0, s.size(), text_change::link_definition, out);
                ++i;
            } else if (is_rule(s)) {
                entry e;
                e.text.kind = block_kind::page_break;
                e.text.at = line.at(indent_of(s));
                taken_off(line, 0, s.size(), text_change::page_break, out);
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

    // A heading's text without its marks: the #s in front and a closing
    // run of them.
    static raw_text heading_raw(const source_line& line, size_t start, diagnostics& out) {
        taken_off(line, 0, start, text_change::heading_mark, out);
        raw_text raw = raw_from(line, std::min(start, line.text.size()));
        size_t end = raw.bytes.size();
        size_t hashes = end;
        while (hashes > 0 && raw.bytes[hashes - 1] == '#') --hashes;
        if (hashes < end && (hashes == 0 || raw.bytes[hashes - 1] == ' ')) {
            for (size_t k = hashes; k < end; ++k) out.changed(raw.at[k], text_change::heading_mark);
            while (hashes > 0 && raw.bytes[hashes - 1] == ' ') --hashes;
            raw.bytes.resize(hashes);
            raw.at.resize(hashes);
        }
        return raw;
    }

private:
    const std::vector<source_line>& lines;
    diagnostics& out;

    // Every [label]: address outside code, before any link names it: a
    // definition may stand anywhere in the document.
    void find_link_definitions() {
        char fence = 0;
        size_t fence_run = 0;
        for (const auto& line : lines) {
            const std::string& s = line.text;
            if (fence) {
                if (closes_fence(s, fence, fence_run)) fence = 0;
                continue;
            }
            if ((fence_run = fence_length(s, fence))) continue;
            fence = 0;
            if (!is_link_definition(s)) continue;
            size_t open = indent_of(s), close = s.find("]:", open);
            size_t a = s.find_first_not_of(' ', close + 2), b = s.find(' ', a);
            std::string address = s.substr(a, b == std::string::npos ? std::string::npos : b - a);
            if (address.size() >= 2 && address.front() == '<' && address.back() == '>')
                address = address.substr(1, address.size() - 2);
            links.emplace(definition_label(s.substr(open + 1, close - open - 1)), address);
        }
    }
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
        taken_off(open, 0, open.text.size(), text_change::fence, out);
        ++i;
        for (;; ++i) {
            if (i >= lines.size()) {
                out.error(e.text.at, "code block is not closed: no fence of " + std::to_string(length) + " " +
                                         std::string(1, fence) + " or more ends it");
                break;
            }
            if (closes_fence(lines[i].text, fence, length)) {
                taken_off(lines[i], 0, lines[i].text.size(), text_change::fence, out);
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
                    h.heading.raw.add(raw);
                }
                taken_off(lines[i], 0, lines[i].text.size(), text_change::underline, out);
                entries.push_back(h);
                ++i;
                return;
            }
            taken.push_back(&lines[i]);
            starts.push_back(0);
            ++i;
        } while (i < lines.size() && (setext_level(lines[i].text) || (!interrupts(lines[i]) && !starts_table())));
        e.text.pieces = paragraph_pieces(taken, starts, out, links);
        entries.push_back(e);
    }

    // A block quote line for line: its > marks gone, each line as deep as
    // its marks say; a line without > goes on the line before, as readers
    // read it, until a blank line or another block.
    void read_quote() {
        entry e;
        e.text.kind = block_kind::quote;
        e.text.at = lines[i].at(quote_mark(lines[i].text));
        tell_quote(out, e.text.at);
        int depth = 0;
        for (; i < lines.size(); ++i) {
            const source_line& line = lines[i];
            size_t k = quote_mark(line.text);
            if (k == std::string::npos) {
                if (is_blank(line) || e.text.pieces.back().bytes.empty() || interrupts(line) || starts_table()) break;
                k = indent_of(line.text);
            } else {
                depth = 0;
                while (k < line.text.size() && is_quote_mark(line.text, k)) {
                    out.changed(line.at(k), text_change::quote_mark);
                    ++depth;
                    ++k;
                    if (k < line.text.size() && line.text[k] == ' ') ++k;
                    size_t next = k + indent_of(line.text.substr(k));
                    if (next < line.text.size() && line.text[next] == '>' && next - k <= 3) k = next;
                }
            }
            e.text.pieces.push_back(on_one_line(inline_text(raw_from(line, k), out, true, &links)));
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
                for (const auto& piece : pieces) shown.add(piece);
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
            marked_text text = on_one_line(inline_text(piece, out, false, &links));
            if (text.bytes.find_first_not_of(' ') != std::string::npos) e.text.pieces.push_back(text);
        }
        if (!e.text.pieces.empty()) entries.push_back(e);
    }

    void read_table() {
        entry e;
        e.text.kind = block_kind::table;
        e.text.at = lines[i].at(indent_of(lines[i].text));
        delimiter_row(lines[i + 1], e.text.align);
        taken_off(lines[i + 1], 0, lines[i + 1].text.size(), text_change::table_rule, out);
        auto add_row = [&](const source_line& line) {
            table_row split = split_row(line, &out);
            size_t columns = e.text.align.size();
            std::vector<marked_text> row;
            for (size_t c = 0; c < std::min(columns, split.cells.size()); ++c) row.push_back(on_one_line(inline_text(split.cells[c], out, false, &links)));
            if (split.cells.size() > columns) {
                std::string counts = "table row has " + std::to_string(split.cells.size()) + " cells and its head " +
                                     std::to_string(columns);
                std::string keep = "; to keep a | in a cell, write it in code, `DIR|MORE`, or as \\| behind a blank";
                if (split.path_pipe.line)
                    out.warning(split.path_pipe, counts + ", and the cells beyond are left out: this | ends a cell, "
                                                          "as a backslash behind a character of a word is DOS text, "
                                                          "C:\\|" + keep);
                else
                    out.warning(split.pipes[columns - 1], counts + ": the cells from this | on are left out" + keep);
                for (size_t c = columns; c < split.cells.size(); ++c)
                    for (const auto& at : split.cells[c].at) out.changed(at, text_change::cell_left_out);
            }
            row.resize(columns);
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
                for (size_t k = m0; k < m1; ++k) e.text.mark.add(line.text[k], line.at(k));
                e.text.indent = open.empty() ? 0 : open.back().hang;
                e.text.spaced = blank_before || !last_was_item;
                if (!open.empty() && !open.back().has_child) {
                    open.back().has_child = true;
                    entries.back().text.leads_child = true;
                }
                open.push_back({content, e.text.indent + int(e.text.mark.bytes.size()) + 1});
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
        e.text.pieces = paragraph_pieces(taken, starts, out, links);
        entries.push_back(e);
        last_was_item = true;
    }
};

// A label's text on one line: blanks of any kind as one, none at the ends.
marked_text collapsed(const marked_text& text) {
    marked_text out;
    for (size_t k = 0; k < text.bytes.size(); ++k) {
        char shown = text.bytes[k] == unbreakable_space ? ' ' : text.bytes[k];
        if (shown == ' ' && (out.bytes.empty() || out.bytes.back() == ' ')) continue;
        out.add(shown, text.at[k]);
    }
    while (!out.bytes.empty() && out.bytes.back() == ' ') out.bytes.pop_back(), out.at.pop_back();
    return out;
}

// A heading's section: its label, the name it gives in {#name}, and the
// heading as a line of a page.
section heading_section(const heading_entry& h, diagnostics& out, const link_definitions& links) {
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
            for (size_t k = open; k < raw.bytes.size(); ++k) out.changed(raw.at[k], text_change::file_name);
            size_t end = open;
            while (end > 0 && raw.bytes[end - 1] == ' ') --end;
            raw.bytes.resize(end);
            raw.at.resize(end);
        }
    }
    marked_text text = on_one_line(inline_text(raw, out, false, &links));
    marked_text label = collapsed(text);
    t.label = label.bytes;
    t.label_from = label.at;
    t.heading.kind = block_kind::heading;
    t.heading.at = t.at;
    t.heading.pieces.push_back(text);
    return t;
}

// A footnote's definition, [^label]: text, and its label; empty for none.
std::string footnote_label(const block& b) {
    if (b.kind != block_kind::paragraph || b.pieces.empty()) return "";
    const std::string& s = b.pieces.front().bytes;
    size_t close = s.find("]:");
    return s.starts_with("[^") && close != std::string::npos && s.find(']') == close ? s.substr(0, close + 1) : "";
}

// Each footnote goes to the end of the text that first refers to it,
// [^label], so that it ends the page file it belongs to.
void move_footnotes(section& document) {
    struct place {
        section* s;
        size_t k;
    };
    std::vector<std::pair<std::string, place>> definitions;
    std::map<std::string, section*> first_reference;
    auto visit = [&](auto& self, section& s) -> void {
        for (size_t k = 0; k < s.text.size(); ++k) {
            std::string label = footnote_label(s.text[k]);
            if (!label.empty()) definitions.push_back({label, {&s, k}});
            for (const auto& piece : s.text[k].pieces)
                for (size_t at = piece.bytes.find("[^"); at != std::string::npos; at = piece.bytes.find("[^", at + 2)) {
                    size_t close = piece.bytes.find(']', at);
                    if (close == std::string::npos || (close + 1 < piece.bytes.size() && piece.bytes[close + 1] == ':'))
                        continue;
                    first_reference.emplace(piece.bytes.substr(at, close - at + 1), &s);
                }
        }
        for (auto& sub : s.sections) self(self, sub);
    };
    visit(visit, document);
    std::vector<std::pair<section*, block>> moved;
    for (auto d = definitions.rbegin(); d != definitions.rend(); ++d) {
        auto to = first_reference.find(d->first);
        if (to == first_reference.end() || to->second == d->second.s) continue;
        moved.push_back({to->second, d->second.s->text[d->second.k]});
        d->second.s->text.erase(d->second.s->text.begin() + long(d->second.k));
    }
    for (auto m = moved.rbegin(); m != moved.rend(); ++m) m->first->text.push_back(m->second);
}

}  // namespace

section read_markdown(const std::vector<source_line>& lines, diagnostics& out) {
    section document;
    std::vector<section*> open{&document};
    block_reader reader(lines, out);
    for (auto& e : reader.read()) {
        if (!e.is_heading) {
            open.back()->text.push_back(std::move(e.text));
            continue;
        }
        section s = heading_section(e.heading, out, reader.links);
        while (open.size() > 1 && open.back()->level >= s.level) open.pop_back();
        open.back()->sections.push_back(std::move(s));
        open.push_back(&open.back()->sections.back());
    }
    move_footnotes(document);
    return document;
}
