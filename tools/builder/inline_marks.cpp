// Inline Markdown: the marks go, their text stays.
#include "tools/builder/inline_marks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

#include "tools/builder/entities.h"
#include "tools/builder/html_text.h"
#include "tools/builder/source_text.h"
#include "tools/common/cp437.h"

namespace {

bool is_ascii_punctuation(char c) { return c > ' ' && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)); }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)); }
bool is_blank(char c) { return c == ' ' || c == unbreakable_space; }
bool is_one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c); }

// What a DOS path may hold behind a backslash: a name's characters and the
// wildcards. "\#" or "\*" alone may be a path from the root.
bool is_path_character(char c) {
    return is_alnum(c) || static_cast<unsigned char>(c) >= 0x80 || is_one_of(c, "!#$%&'()-@^_`{}~*?.");
}

// Code opens behind a blank, a [, < or ", or at the start: behind no
// character a DOS name may hold, so A`B.TXT and (`A) hold no code. It
// closes where no character of a word follows.
bool opens_code_behind(const std::string& s, size_t i) { return i == 0 || is_blank(s[i - 1]) || is_one_of(s[i - 1], "[<\""); }
bool closes_code_before(const std::string& s, size_t after) {
    return after >= s.size() || is_blank(s[after]) || is_one_of(s[after], ")]}>\"'.,;:!?");
}

size_t run_of(const std::string& s, size_t i, char c, size_t end) {
    size_t n = 0;
    while (i + n < end && s[i + n] == c) ++n;
    return n;
}

class inline_reader {
public:
    inline_reader(const marked_text& raw, diagnostics& out, bool starts_lines, const link_definitions* links)
        : raw(raw), out(out), starts_lines(starts_lines), links(links), next_gt(next_of('>')),
          next_blank(next_of(' ')), next_bracket(next_of(']')), next_paren(next_of(')')),
          backticks_before(count_before('`')), tilde_closes(closing_tildes()), tags(raw.bytes), code(code_spans(raw.bytes)) {
        match_pairs('[', ']', bracket_match);
        match_pairs('(', ')', paren_match);
    }

    marked_text read() {
        scan(0, raw.bytes.size());
        return text;
    }

private:
    const marked_text& raw;
    diagnostics& out;
    bool starts_lines;
    const link_definitions* links;
    // Where the ] or ) that closes each [ or ( stands, npos where none does:
    // found once, in one pass, for links however many open.
    std::vector<size_t> bracket_match, paren_match;
    // Where the next >, blank, ] and ) stand from each byte on, so that looking
    // for a closing one takes no longer however many open.
    std::vector<size_t> next_gt, next_blank, next_bracket, next_paren;
    std::vector<size_t> backticks_before;  // at each byte, how many stand in front of it
    // Where the next ~~ that closes struck-out text stands from each byte
    // on, read as though the text went on to its end.
    std::vector<size_t> tilde_closes;
    html_tags tags;
    // The code, and the first that the reading, which moves forward only,
    // has not passed.
    std::vector<code_span> code;
    size_t next_code = 0;
    marked_text text;

    void match_pairs(char open, char close, std::vector<size_t>& match) const {
        const std::string& s = raw.bytes;
        match.assign(s.size(), std::string::npos);
        std::vector<size_t> opened;
        // Escaped ones too: whether \[ keeps a [ from opening a link asks
        // where the ] would be.
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == open) {
                opened.push_back(i);
            } else if (s[i] == close && !opened.empty()) {
                match[opened.back()] = i;
                opened.pop_back();
            }
        }
    }

    std::vector<size_t> next_of(char c) const {
        std::vector<size_t> next(raw.bytes.size() + 1, std::string::npos);
        for (size_t i = raw.bytes.size(); i-- > 0;) next[i] = raw.bytes[i] == c ? i : next[i + 1];
        return next;
    }
    static size_t next_at(const std::vector<size_t>& next, size_t i) { return i < next.size() ? next[i] : std::string::npos; }
    std::vector<size_t> count_before(char c) const {
        std::vector<size_t> before(raw.bytes.size() + 1, 0);
        for (size_t i = 0; i < raw.bytes.size(); ++i) before[i + 1] = before[i] + (raw.bytes[i] == c);
        return before;
    }

    // Two tildes, no third beside them, behind a character of a word and
    // in front of a blank, a punctuation mark or the end at k.
    bool closes_struck_out(size_t k, size_t end) const {
        const std::string& s = raw.bytes;
        if (k == 0 || k + 1 >= end || s[k] != '~' || s[k + 1] != '~' || s[k - 1] == '~' || is_blank(s[k - 1]))
            return false;
        return k + 2 >= end || is_blank(s[k + 2]) || is_one_of(s[k + 2], ")]}\"'.,;:!?");
    }

    std::vector<size_t> closing_tildes() const {
        std::vector<size_t> next(raw.bytes.size() + 1, std::string::npos);
        for (size_t k = raw.bytes.size(); k-- > 0;) next[k] = closes_struck_out(k, raw.bytes.size()) ? k : next[k + 1];
        return next;
    }

    void keep(size_t i) { text.add(raw.bytes[i], raw.at[i]); }
    void drop(size_t i, text_change kind) { out.changed(raw.at[i], kind); }

    size_t run_of(size_t i, char c, size_t end) const { return ::run_of(raw.bytes, i, c, end); }

    // Where the code that opens at i closes, or npos.
    size_t code_closing(size_t i) {
        while (next_code < code.size() && code[next_code].open < i) ++next_code;
        return next_code < code.size() && code[next_code].open == i ? code[next_code].close : std::string::npos;
    }

    // Where a source line's text begins: its first byte, or the blank that
    // joins it to the line before, which stands at the same place.
    bool begins_line(size_t i) const {
        if (!starts_lines) return false;
        return i == 0 || raw.at[i - 1].line != raw.at[i].line || raw.at[i - 1] == raw.at[i];
    }
    bool ends_line(size_t i, size_t end) const { return i >= end || begins_line(i); }

    // Whether the line's text from i on, at the start of a line, would
    // begin a block: a heading, a list item, a rule, a quote, a fence or =
    // under a line.
    bool begins_block(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        size_t stop = i;
        while (!ends_line(stop, end)) ++stop;
        char c = s[i];
        auto blank_or_end = [&](size_t k) { return k >= stop || is_blank(s[k]); };
        if (c == '>') return true;
        if (c == '#') {
            size_t hashes = run_of(i, '#', stop);
            return hashes <= 6 && blank_or_end(i + hashes);
        }
        if (is_one_of(c, "-+*") && blank_or_end(i + 1)) return true;
        if (c == '`' || c == '~') return run_of(i, c, stop) >= 3;
        if (!is_one_of(c, "-*_=")) return false;
        size_t marks = 0;
        for (size_t k = i; k < stop; ++k) {
            if (s[k] == c) ++marks;
            else if (!is_blank(s[k])) return false;
        }
        return c == '=' || marks >= 3;
    }

    // Whether c at i, were no backslash in front of it, would be a mark: a
    // block's at the start of a line, a link's, code's, HTML's or an
    // entity's.
    bool is_mark_at(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        char c = s[i];
        auto next = [&](size_t k) { return k < end ? s[k] : ' '; };
        if (begins_line(i - 1) && begins_block(i, end)) return true;
        if (ordered_mark_at(i, end)) return true;
        switch (c) {
        // Code that the backtick, were the backslash gone, could open or close.
        case '`': {
            bool opens = opens_code_behind(s, i - 1);
            bool closes = closes_code_before(s, i + run_of(i, '`', end));
            return (opens && backticks_before.back() > backticks_before[i + 1]) || (closes && backticks_before[i] > 0);
        }
        case '[': return link_shape(i, end) != 0 || reference_shape(i, end) != 0;
        case '!': return next(i + 1) == '[' && link_shape(i + 1, end) != 0;
        case ']': return next(i + 1) == '(';
        case '<': return autolink_shape(i, end) != 0 || tags.at(i, end, true).end != 0;
        case '&': {
            char32_t named;
            return entity_at(std::string_view(s).substr(0, end), i, named) != 0;
        }
        case '~': return run_of(i, '~', end) == 2 && struck_out_end(i, end) != std::string::npos;
        default: return false;
        }
    }

    // "1\. text" at the start of a line: the dot behind the backslash
    // would end a list's number.
    bool ordered_mark_at(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        if ((s[i] != '.' && s[i] != ')') || i < 2 || !(ends_line(i + 1, end) || is_blank(s[i + 1]))) return false;
        size_t k = i - 1;  // the backslash
        while (k > 0 && std::isdigit(static_cast<unsigned char>(s[k - 1])) && !begins_line(k)) --k;
        return k < i - 1 && begins_line(k);
    }

    // Where [text](target) from i ends, one past its ); 0 when it is none.
    size_t link_shape(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        size_t close = bracket_match[i];
        if (close == std::string::npos || close + 1 >= end || s[close + 1] != '(') return 0;
        size_t target_end = paren_match[close + 1];
        if (target_end == std::string::npos || target_end >= end) return 0;
        return target_end + 1;
    }

    // [text][label], [label][] and [label] that name a link's definition:
    // one past its last ], or 0.
    size_t reference_shape(size_t i, size_t end, std::string* address = nullptr) const {
        const std::string& s = raw.bytes;
        size_t close = bracket_match[i];
        if (!links || close == std::string::npos || close >= end || (i + 1 < end && s[i + 1] == '^')) return 0;
        size_t label_start = i + 1, label_end = close, after = close + 1;
        if (after < end && s[after] == '[') {
            size_t second = bracket_match[after];
            if (second == std::string::npos || second >= end) return 0;
            if (second > after + 1) label_start = after + 1, label_end = second;
            after = second + 1;
        }
        auto found = links->find(definition_label(s.substr(label_start, label_end - label_start)));
        if (found == links->end()) return 0;
        if (address) *address = found->second;
        return after;
    }    // <scheme:...> and <name@host>: one past the >, or 0.
    size_t autolink_shape(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        size_t close = next_at(next_gt, i + 1);
        if (close == std::string::npos || close >= end || next_at(next_blank, i) < close) return 0;
        std::string inside = s.substr(i + 1, close - i - 1);
        if (inside.empty() || inside.find(' ') != std::string::npos) return 0;
        size_t colon = inside.find(':');
        bool scheme = colon != std::string::npos && colon >= 2 && std::isalpha(static_cast<unsigned char>(inside[0]));
        for (size_t k = 0; scheme && k < colon; ++k)
            scheme = is_alnum(inside[k]) || std::strchr("+.-", inside[k]);
        if (!scheme && inside.find('@') == std::string::npos) return 0;
        return close + 1;
    }

    // Where ~~ struck-out text ~~ from i closes, or npos: the pair holds
    // words, and touches them inside; one tilde is DOS text, as in PROGRA~1.
    size_t struck_out_end(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        if (i + 2 >= end || is_blank(s[i + 2]) || (i > 0 && !is_blank(s[i - 1]) && !is_one_of(s[i - 1], "([{\"'")))
            return std::string::npos;
        // Before the last two bytes of the range, a pair closes as in the
        // whole text; those two close whatever stands behind them.
        size_t k = next_at(tilde_closes, i + 2);
        if (k != std::string::npos && k + 2 < end) return k;
        return end - 2 >= i + 2 && closes_struck_out(end - 2, end) ? end - 2 : std::string::npos;
    }

    // A link's text and then, where it leads out of the document, its
    // address behind it in angle brackets; other addresses are counted as
    // left out. A link whose text is an image, a badge, shows no address.
    // An address written in the link, at address_at, keeps its places; a
    // definition's stands elsewhere, and is the builder's own text here.
    void link(size_t text_start, size_t text_end, std::string_view address, bool image,
              size_t address_at = std::string::npos) {
        size_t before = text.bytes.size();
        scan(text_start, text_end);
        std::string_view shown_text(text.bytes.data() + before, text.bytes.size() - before);
        bool badge = raw.bytes.compare(text_start, 2, "![") == 0;
        if (image) {
            ++out.images_left_out;
        } else if (!is_absolute_address(address) || badge) {
            ++out.links_left_out;
        } else if (shown_text != address && !address.ends_with(shown_text)) {
            text.add(' ', {}), text.add('<', {});
            for (size_t k = 0; k < address.size(); ++k)
                if (address_at == std::string::npos) text.add(address[k], {});
                else keep(address_at + k);
            text.add('>', {});
        }
    }

    std::string shown(size_t from, size_t to) const { return glyphs_utf8(raw.bytes.substr(from, to - from)); }

    // Whether the word from i on, up to a blank, could be a DOS path: \#,
    // \* and \_TMP_ name files in the root.
    bool could_be_path(size_t i, size_t end) const {
        for (size_t k = i; k < end && (k == i || !begins_line(k)) && !is_blank(raw.bytes[k]); ++k)
            if (!is_path_character(raw.bytes[k]) && raw.bytes[k] != '\\' && raw.bytes[k] != ':') return false;
        return true;
    }

    // A backslash in front of punctuation at i: it goes where the character
    // behind would be a mark, unless a character of a word stands in front
    // of it, as in C:\[, or the word it begins could be a DOS path, as \#
    // could. Either way that character is no mark.
    void escape(size_t i, size_t end) {
        const std::string& s = raw.bytes;
        char c = s[i + 1];
        bool mark = is_mark_at(i + 1, end);
        bool in_word = i > 0 && !is_blank(s[i - 1]);
        if (mark && !in_word && !could_be_path(i, end)) {
            drop(i, text_change::escape);
            keep(i + 1);
            return;
        }
        keep(i), keep(i + 1);
        std::string typed = std::string("\\") + c;
        if (mark && ordered_mark_at(i + 1, end)) {
            size_t digits = i;
            while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1])) && !begins_line(digits)) --digits;
            std::string number = s.substr(digits, i - digits) + c;
            out.warning(raw.at[i], s.substr(digits, i - digits) + typed +
                                       " is kept as typed: behind a digit a backslash is DOS text; to begin the line "
                                       "with " + number + " and no list, write it as code, `" + number + "`");
        } else if (mark && in_word) {
            out.warning(raw.at[i], typed + " is kept as typed, backslash and all: behind a character of a word a "
                                           "backslash is DOS text, as in C:" + typed + ", and keeps the " + c +
                                           " from being a mark; were it only to do that, put a blank in front of it");
        } else if (mark) {
            out.warning(raw.at[i], typed + " is kept as typed, backslash and all, as a DOS path from the root, and "
                                           "keeps the " + c + " from being a mark; to show the " + c +
                                           " alone and as no mark, write it as code, " +
                                           (c == '`' ? "`` ` ``" : "`" + std::string(1, c) + "`"));
        } else if (!is_path_character(c) && (i == 0 || is_blank(s[i - 1])) && (i + 2 >= end || is_blank(s[i + 2]))) {
            out.warning(raw.at[i], typed + " shows as typed, backslash and all: nothing here would read the " + c +
                                       " as a mark, so it needs no backslash");
        }
    }

    void scan(size_t i, size_t end) {
        const std::string& s = raw.bytes;
        while (i < end) {
            char c = s[i];
            if (c == '\\' && i + 1 < end && s[i + 1] == '\\') {
                // Kept as typed, as a path or a share name has them.
                if (i > 0 && (is_alnum(s[i - 1]) || s[i - 1] == ':'))
                    out.warning(raw.at[i], "\\\\ is kept as two backslashes: a backslash shows as typed unless "
                                           "a mark follows it, so one is enough");
                keep(i), keep(i + 1);
                i += 2;
            } else if (c == '\\' && i + 1 < end && is_ascii_punctuation(s[i + 1])) {
                escape(i, end);
                i += 2;
            } else if (c == '`') {
                size_t n = run_of(i, '`', end);
                size_t close = code_closing(i);
                if (close == std::string::npos || close >= end) {
                    for (size_t k = 0; k < n; ++k) keep(i + k);
                    i += n;
                    continue;
                }
                size_t a = i + n, b = close;
                if (b - a >= 2 && s[a] == ' ' && s[b - 1] == ' ' && s.find_first_not_of(' ', a) < b) ++a, --b;
                for (size_t k = 0; k < n; ++k) drop(i + k, text_change::code_span), drop(close + k, text_change::code_span);
                for (size_t k = a; k < b; ++k) keep(k);
                i = close + n;
            } else if (c == '[' || (c == '!' && i + 1 < end && s[i + 1] == '[')) {
                size_t open = c == '!' ? i + 1 : i;
                std::string defined;
                size_t after = link_shape(open, end);
                size_t reference = after ? 0 : reference_shape(open, end, &defined);
                if (!after && !reference) {
                    keep(i++);
                    continue;
                }
                // The text stays; the brackets, the label and the target go.
                size_t close = bracket_match[open];
                for (size_t k = i; k <= open; ++k) drop(k, text_change::link);
                for (size_t k = close; k < (after ? after : reference); ++k) drop(k, text_change::link);
                if (after) {
                    // The address, up to a blank before a title; <address> too.
                    size_t a = close + 2;
                    while (a < after - 1 && is_blank(s[a])) ++a;
                    size_t b = a;
                    while (b < after - 1 && !is_blank(s[b])) ++b;
                    if (b > a && s[a] == '<' && s[b - 1] == '>') ++a, --b;
                    link(open + 1, close, std::string_view(s).substr(a, b - a), c == '!', a);
                } else {
                    link(open + 1, close, defined, c == '!');
                }
                i = after ? after : reference;
            } else if (c == '<' && autolink_shape(i, end)) {
                size_t after = autolink_shape(i, end);
                drop(i, text_change::address_brackets);
                for (size_t k = i + 1; k + 1 < after; ++k) keep(k);
                drop(after - 1, text_change::address_brackets);
                i = after;
            } else if (html_tag tag = c == '<' ? tags.at(i, end) : html_tag{}; tag.end) {
                if (tag.name != "!--" && !tag.lower_case && !tag.closing && !tag.has_attributes) {
                    // <Del> or <B>: more likely a key's name than HTML.
                    out.warning(raw.at[i], shown(i, tag.end) + " is kept as typed, as a key's name; were it HTML, "
                                                               "write it in lower case, as HTML is, to leave it out");
                    for (size_t k = i; k < tag.end; ++k) keep(k);
                } else {
                    leave_out_html(tag, raw, i, out, text);
                    if (tag.breaks_line) text.add(line_break, {});
                }
                i = tag.end;
            } else if (char32_t named; size_t length = c == '&' ? entity_at(std::string_view(s).substr(0, end), i, named) : 0) {
                size_t after = i + length;
                std::string bytes;
                pc_character(named, raw.at[i], out, bytes);
                for (size_t k = i; k < after; ++k) drop(k, text_change::entity);
                for (char b : bytes) text.add(b, raw.at[i]);
                i = after;
            } else if (size_t close = c == '~' && run_of(i, '~', end) == 2 ? struck_out_end(i, end) : std::string::npos;
                       close != std::string::npos) {
                drop(i, text_change::strikethrough), drop(i + 1, text_change::strikethrough);
                scan(i + 2, close);
                drop(close, text_change::strikethrough), drop(close + 1, text_change::strikethrough);
                i = close + 2;
            } else {
                keep(i++);
            }
        }
    }
};

}  // namespace

void leave_out_html(const html_tag& tag, const marked_text& raw, size_t i, diagnostics& out, marked_text& kept) {
    if (tag.name != "!--" && out.first_time("<" + tag.name + ">"))
        out.warning(raw.at[i], "HTML <" + tag.name + "> left out" +
                                   (tag.name == "img" ? ", its description kept" : ", its text kept") +
                                   ": TOPICPOP shows no HTML (told once for each tag)");
    for (size_t k = i; k < tag.end; ++k)
        if (k - tag.description_start >= tag.description_length) out.changed(raw.at[k], text_change::html);
    for (size_t k = tag.description_start; k < tag.description_start + tag.description_length; ++k)
        kept.add(raw.bytes[k], raw.at[k]);
}

bool is_absolute_address(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (size_t k = 0; k < colon; ++k)
        if (!is_alnum(address[k]) && !is_one_of(address[k], "+.-")) return false;
    return address.substr(colon + 1).starts_with("//") || address.substr(0, colon) == "mailto";
}

std::string definition_label(std::string_view label) {
    std::string folded;
    for (char c : label) {
        if (is_blank(c)) {
            if (!folded.empty() && folded.back() != ' ') folded += ' ';
            continue;
        }
        folded += char(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

// The runs that may close are listed by length once, and each list is
// passed over once.
std::vector<code_span> code_spans(const std::string& s) {
    auto opens = [&](size_t i) { return opens_code_behind(s, i); };
    auto closes = [&](size_t after) { return closes_code_before(s, after); };
    struct closing_runs {
        std::vector<size_t> starts;
        size_t passed = 0;
    };
    std::map<size_t, closing_runs> closers;
    for (size_t i = 0; i < s.size();) {
        size_t n = run_of(s, i, '`', s.size());
        if (n && closes(i + n)) closers[n].starts.push_back(i);
        i += n ? n : 1;
    }
    std::vector<code_span> spans;
    for (size_t i = 0; i < s.size();) {
        size_t n = run_of(s, i, '`', s.size());
        if (!n) {
            ++i;
            continue;
        }
        auto found = opens(i) ? closers.find(n) : closers.end();
        if (found != closers.end()) {
            closing_runs& runs = found->second;
            while (runs.passed < runs.starts.size() && runs.starts[runs.passed] < i + n) ++runs.passed;
            if (runs.passed < runs.starts.size()) {
                spans.push_back({i, n, runs.starts[runs.passed]});
                i = runs.starts[runs.passed] + n;
                continue;
            }
        }
        i += n;
    }
    return spans;
}

marked_text inline_text(const marked_text& raw, diagnostics& out, bool starts_lines, const link_definitions* links) {
    return inline_reader(raw, out, starts_lines, links).read();
}
