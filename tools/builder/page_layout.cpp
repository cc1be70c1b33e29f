// A topic's text as the lines of a page file.
#include "tools/builder/page_layout.h"

#include <algorithm>

#include "helpfiles/line_reader.h"
#include "helpfiles/page_file.h"
#include "tools/common/cp437.h"

namespace {

constexpr int width = page_line_width;
constexpr char column_gap[] = "  ";
constexpr int quote_indent = 2;  // a block quote's lines, for each level

// What TOPICPOP reads as the end of a page, not as text.
bool ends_a_page(const std::string& line) {
    return begins_with(line.c_str(), page_break) || begins_with(line.c_str(), end_line);
}

std::string shown(std::string text) {
    std::replace(text.begin(), text.end(), unbreakable_space, ' ');
    return text;
}

// A line filled with text from its places, as the page shows it.
page_line page_line_of(const marked_text& text, source_position at) { return {shown(text.bytes), at, text.at}; }

marked_text slice(const marked_text& text, size_t start, size_t length) {
    marked_text part;
    for (size_t k = start; k < std::min(text.bytes.size(), start + length); ++k) part.add(text.bytes[k], text.at[k]);
    return part;
}

struct word {
    marked_text marked;
    source_position at;  // where it begins
    const std::string& text() const { return marked.bytes; }
};

std::vector<word> words_of(const marked_text& text) {
    std::vector<word> words;
    for (size_t i = 0; i < text.bytes.size(); ++i) {
        if (text.bytes[i] == ' ') continue;
        if (i == 0 || text.bytes[i - 1] == ' ') words.push_back({{}, text.at[i]});
        words.back().marked.add(text.bytes[i], text.at[i]);
    }
    return words;
}

// Fills lines of width columns from indent on; the first line starts with
// lead (a list item's mark) in front of its words.
void wrap(const marked_text& text, const marked_text& lead, int indent, source_position at,
          std::vector<page_line>& lines, diagnostics& out, bool& too_deep_reported) {
    std::vector<word> words = words_of(text);
    int room = width - indent - int(lead.bytes.size());
    std::string margin(size_t(indent), ' ');
    if (words.empty()) {
        marked_text only;
        only.add(margin);
        only.add(lead);
        if (!lead.bytes.empty()) lines.push_back(page_line_of(only, at));
        return;
    }
    std::vector<std::vector<word>> filled(1);
    int used = -1;
    for (const auto& w : words) {
        int length = int(w.text().size());
        if (length > room && indent > 0 && length <= width - int(lead.bytes.size())) {
            // The word fits a line: the nesting leaves it none.
            if (!too_deep_reported)
                out.error(w.at, "list is nested too deep for the page: this item's text begins at column " +
                                    std::to_string(indent + int(lead.bytes.size()) + 1) + " of the " +
                                    std::to_string(width) + ", which leaves " +
                                    (room > 0 ? std::to_string(room) + " columns" : std::string("no room")) +
                                    " for a word of " + std::to_string(length));
            too_deep_reported = true;
        } else if (length > room && room > 0) {
            // A word no line holds, such as a long address, is broken over lines.
            out.warning(w.at, "word is " + std::to_string(length) + " columns wide, more than the " +
                                  std::to_string(room) + " its line has on a page: broken over " +
                                  std::to_string((length + room - 1) / room) + " lines");
            if (used >= 0) filled.emplace_back();
            for (size_t k = 0; k < w.text().size(); k += size_t(room)) {
                if (k > 0) filled.emplace_back();
                filled.back().push_back({slice(w.marked, k, size_t(room)), w.at});
            }
            used = int(filled.back().back().text().size());
            continue;
        }
        if (used >= 0 && used + 1 + length > room) {
            filled.emplace_back();
            used = -1;
        }
        filled.back().push_back(w);
        used += 1 + length;
    }
    // A line of its own that begins with .pg or .end would end the page:
    // the word in front of it goes down with it.
    bool at_margin = indent == 0 && lead.bytes.empty();
    for (size_t k = 0; at_margin && k < filled.size(); ++k) {
        if (!ends_a_page(filled[k].front().text())) continue;
        int moved_length = 0;
        if (k > 0 && filled[k - 1].size() > 1) {
            moved_length = int(filled[k - 1].back().text().size());
            int line_length = moved_length;
            for (const auto& w : filled[k]) line_length += 1 + int(w.text().size());
            if (line_length <= room) {
                filled[k].insert(filled[k].begin(), filled[k - 1].back());
                filled[k - 1].pop_back();
                continue;
            }
        }
        out.error(filled[k].front().at, "a line would begin with \"" + glyphs_utf8(filled[k].front().text()) +
                                            "\", which TOPICPOP takes for the end of a page");
    }
    for (size_t k = 0; k < filled.size(); ++k) {
        marked_text line;
        line.add(margin);
        if (k == 0) line.add(lead);
        else line.add(std::string(lead.bytes.size(), ' '));
        for (size_t j = 0; j < filled[k].size(); ++j) {
            if (j) line.add(" ");
            line.add(filled[k][j].marked);
        }
        lines.push_back(page_line_of(line, filled[k].front().at));
    }
}

void check_kept_line(const page_line& line, const std::string& what, diagnostics& out,
                     const marked_text* source) {
    if (int(line.text.size()) > width) {
        source_position at = source && source->at.size() > size_t(width) ? source->at[size_t(width)] : line.at;
        out.error(at, what + " is " + std::to_string(line.text.size()) + " columns wide, more than the " +
                          std::to_string(width) + " of a page line");
    } else if (ends_a_page(line.text)) {
        out.error(line.at, what + " begins with \"" + glyphs_utf8(line.text.substr(0, line.text.find(' '))) +
                               "\", which TOPICPOP takes for the end of a page");
    }
}

// What begins the rest of a line too wide for the page.
constexpr char goes_on[] = "\xAF ";

// A kept line too wide for the page, parted at its last blank that leaves
// the part within room, or at room where none does.
std::vector<marked_text> parted(const marked_text& text, size_t room) {
    std::vector<marked_text> parts;
    const std::string& s = text.bytes;
    size_t start = 0;
    for (size_t line_room = room; s.size() - start > line_room; line_room = room - (sizeof goes_on - 1)) {
        size_t blank = s.find_last_of(' ', start + line_room);
        size_t end = blank == std::string::npos || blank <= start ? std::string::npos : s.find_last_not_of(' ', blank);
        bool at_blank = end != std::string::npos && end >= start;
        size_t cut = at_blank ? end + 1 : start + line_room;
        marked_text part;
        if (!parts.empty()) part.add(goes_on);
        part.add(slice(text, start, cut - start));
        parts.push_back(part);
        size_t next = at_blank ? s.find_first_not_of(' ', cut) : cut;
        start = next == std::string::npos ? s.size() : next;
    }
    marked_text last;
    if (!parts.empty()) last.add(goes_on);
    last.add(slice(text, start, s.size() - start));
    parts.push_back(last);
    return parts;
}

void lay_out_code(const block& b, laid_block& laid, diagnostics& out) {
    size_t k = 0;
    while (k < b.code_lines.size() && b.code_lines[k].bytes.find_first_not_of(' ') == std::string::npos) ++k;
    // Blank lines in front are spacing, as a blank line between blocks is.
    laid.lead_blanks = k == b.code_lines.size() ? 0 : int(k);
    if (k == b.code_lines.size()) k = 0;
    bool wrapped = false;
    for (; k < b.code_lines.size(); ++k) {
        const marked_text& code = b.code_lines[k];
        source_position at = code.at.empty() ? source_position{b.at.line + int(k) + 1, 1} : code.at.front();
        page_line line{shown(code.bytes), at, code.at};
        if (line.text.size() > size_t(width)) {
            if (!wrapped)
                out.warning(code.at[size_t(width)], "code line is " + std::to_string(line.text.size()) +
                                                        " columns wide, more than the " + std::to_string(width) +
                                                        " of a page line: wrapped, its rest behind \xC2\xBB (told "
                                                        "once a block)");
            wrapped = true;
            for (const auto& part : parted(code, size_t(width))) laid.lines.push_back(page_line_of(part, at));
            continue;
        }
        check_kept_line(line, "code line", out, &code);
        laid.lines.push_back(line);
    }
}

void add_aligned(marked_text& line, const marked_text& text, size_t column_width, column_align align) {
    size_t room = column_width - text.bytes.size();
    size_t before = align == column_align::right ? room : align == column_align::centre ? room / 2 : 0;
    line.add(std::string(before, ' '));
    line.add(text);
    line.add(std::string(room - before, ' '));
}

// A cell's words in lines of at most room columns, a word wider broken.
std::vector<marked_text> cell_lines(const marked_text& text, size_t room) {
    std::vector<marked_text> lines(1);
    const std::string& s = text.bytes;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = std::min(s.find(' ', i), s.size());
        for (size_t k = i; k < end; k += room) {
            marked_text part = slice(text, k, std::min(room, end - k));
            if (!lines.back().bytes.empty() && lines.back().bytes.size() + 1 + part.bytes.size() > room)
                lines.emplace_back();
            if (!lines.back().bytes.empty()) lines.back().add(' ', {});
            lines.back().add(part);
        }
        i = end;
    }
    return lines;
}

// Columns as wide as their widest cell, a rule of dashes under the head. A
// table wider than the page narrows its widest columns until it fits, and
// its cells' words are wrapped in them.
void lay_out_table(const block& b, laid_block& laid, diagnostics& out) {
    std::vector<size_t> widths(b.align.size(), 0);
    for (const auto& row : b.rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].bytes.size());
    size_t gaps = (sizeof column_gap - 1) * (widths.size() - 1), total = gaps;
    for (size_t w : widths) total += w;
    if (total > size_t(width)) {
        out.warning(b.at, "table is " + std::to_string(total) + " columns wide, more than the " +
                              std::to_string(width) + " of a page line: its cells are wrapped to fit");
        while (total > size_t(width)) {
            auto widest = std::max_element(widths.begin(), widths.end());
            if (*widest <= 1) break;
            --*widest;
            --total;
        }
    }
    bool reported = false;
    // The rule under the head is never wider than the widest row.
    auto add = [&](marked_text text, source_position at, bool is_row = true) {
        while (!text.bytes.empty() && text.bytes.back() == ' ') text.bytes.pop_back(), text.at.pop_back();
        page_line line = page_line_of(text, at);
        if (is_row && !reported && (int(line.text.size()) > width || ends_a_page(line.text))) {
            reported = true;
            check_kept_line(line, "table row", out, nullptr);
        }
        laid.lines.push_back(line);
    };
    for (size_t r = 0; r < b.rows.size(); ++r) {
        const auto& row = b.rows[r];
        source_position at{b.at.line + int(r) + (r > 0), b.at.column};
        std::vector<std::vector<marked_text>> cells;
        size_t height = 1;
        for (size_t c = 0; c < row.size(); ++c) {
            cells.push_back(row[c].bytes.size() <= widths[c] ? std::vector<marked_text>{row[c]}
                                                               : cell_lines(row[c], widths[c]));
            height = std::max(height, cells.back().size());
        }
        for (size_t k = 0; k < height; ++k) {
            marked_text text;
            for (size_t c = 0; c < row.size(); ++c) {
                if (c) text.add(column_gap);
                add_aligned(text, k < cells[c].size() ? cells[c][k] : marked_text{}, widths[c], b.align[c]);
            }
            add(text, at);
        }
        if (r == 0) {
            marked_text rule;
            for (size_t c = 0; c < widths.size(); ++c) rule.add((c ? column_gap : "") + std::string(widths[c], '-'));
            add(rule, {b.at.line + 1, b.at.column}, false);
        }
    }
}

}  // namespace

std::vector<laid_block> lay_out_text(const std::vector<block>& text, diagnostics& out) {
    std::vector<laid_block> laid;
    bool too_deep_reported = false;  // once a list
    for (const auto& b : text) {
        laid_block l;
        l.at = b.at;
        l.spaced = b.spaced;
        l.continues = b.continues_list;
        l.stays_with_next = b.leads_child;
        if (!b.continues_list) too_deep_reported = false;
        switch (b.kind) {
        case block_kind::page_break:
            l.page_break = true;
            break;
        case block_kind::heading:
            l.keep_with_next = true;
            [[fallthrough]];
        case block_kind::paragraph:
        case block_kind::list_item:
            // The pieces behind a hard line break hang where the first's text does.
            for (size_t k = 0; k < b.pieces.size(); ++k) {
                marked_text lead;
                if (!b.mark.bytes.empty()) lead = k == 0 ? b.mark : marked_text{std::string(b.mark.bytes.size(), ' '), {}};
                if (!lead.bytes.empty()) {
                    lead.bytes += ' ';
                    lead.at.resize(lead.bytes.size());
                }
                wrap(b.pieces[k], lead, b.indent, b.at, l.lines, out, too_deep_reported);
            }
            // A lead-in such as "Each entry has these fields:" goes with them.
            if (!b.pieces.empty() && !b.pieces.back().bytes.empty() && b.pieces.back().bytes.back() == ':')
                l.keep_with_next = true;
            break;
        case block_kind::code:
            lay_out_code(b, l, out);
            break;
        case block_kind::table:
            lay_out_table(b, l, out);
            break;
        case block_kind::quote:
            // Line for line, each as deep as its marks; a line too long hangs at its depth.
            for (size_t k = 0; k < b.pieces.size(); ++k) {
                if (b.pieces[k].bytes.find_first_not_of(' ') == std::string::npos)
                    l.lines.push_back({"", b.at, {}});
                else
                    wrap(b.pieces[k], {}, quote_indent * b.depths[k], b.at, l.lines, out, too_deep_reported);
            }
            break;
        }
        laid.push_back(std::move(l));
    }
    // A line found too wide is paged as the part a page shows, so that the
    // pages counted are those of the text once it fits.
    for (auto& l : laid)
        for (auto& line : l.lines)
            if (line.text.size() > size_t(width)) line.text.resize(size_t(width)), line.from.resize(size_t(width));
    return laid;
}

void warn_outer_breaks(const std::vector<laid_block>& laid, diagnostics& out) {
    size_t first_text = laid.size(), last_text = 0;
    for (size_t k = 0; k < laid.size(); ++k)
        if (!laid[k].page_break) first_text = std::min(first_text, k), last_text = k;
    for (size_t k = 0; k < laid.size(); ++k)
        if (laid[k].page_break && (k < first_text || k > last_text))
            out.warning(laid[k].at, std::string("page break ") + (k < first_text ? "before" : "behind") +
                                        " all the topic's text: left out");
}
