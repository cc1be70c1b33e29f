// Inline Markdown: the marks go, their text stays.
#include "tools/builder/inline_marks.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cstring>
#include <string_view>

#include "tools/builder/source_text.h"
#include "tools/common/cp437.h"

namespace {

bool is_ascii_punctuation(char c) { return c > ' ' && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)); }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)); }
bool is_blank(char c) { return c == ' ' || c == unbreakable_space; }

// HTML's elements: a tag of one of these is taken for HTML; <Enter> and
// <filename> are text.
constexpr std::string_view html_elements[] = {
    "a",     "abbr",  "b",      "big",     "blockquote", "body",   "br",     "center", "cite",  "code",
    "dd",    "del",   "details", "dfn",    "div",        "dl",     "dt",     "em",     "font",  "h1",
    "h2",    "h3",    "h4",     "h5",      "h6",         "head",   "hr",     "html",   "i",     "img",
    "input", "ins",   "kbd",    "li",      "mark",       "ol",     "p",      "pre",    "q",     "s",
    "samp",  "small", "span",   "strike",  "strong",     "sub",    "summary", "sup",   "table", "tbody",
    "td",    "th",    "thead",  "tr",      "tt",         "u",      "ul",     "var"};

class inline_reader {
public:
    inline_reader(const marked_text& raw, diagnostics& out, bool starts_lines)
        : raw(raw), out(out), starts_lines(starts_lines), next_gt(next_of('>')), next_blank(next_of(' ')), next_bracket(next_of(']')),
          next_paren(next_of(')')), backticks(size_t(std::count(raw.bytes.begin(), raw.bytes.end(), '`'))) {}

    marked_text read() {
        scan(0, raw.bytes.size());
        settle_escapes();
        match_emphasis(tokens);
        marked_text text;
        for (const auto& t : tokens)
            if (!t.dropped) text.add(t.c, t.at);
        return text;
    }

private:
    struct token {
        char c;
        source_position at;
        bool delimiter = false;  // a * or _ that may mark emphasis
        bool dropped = false;
        bool escape = false;     // a backslash in front of punctuation
        bool escaped = false;    // the punctuation behind it
        bool real = false;       // escape: the character behind would be a mark
    };
    const marked_text& raw;
    diagnostics& out;
    bool starts_lines;
    // Where the next >, blank, ] and ) stand from each byte on, so that looking
    // for a closing one takes no longer however many open.
    std::vector<size_t> next_gt, next_blank, next_bracket, next_paren;
    size_t backticks;
    std::vector<token> tokens;

    std::vector<size_t> next_of(char c) const {
        std::vector<size_t> next(raw.bytes.size() + 1, std::string::npos);
        for (size_t i = raw.bytes.size(); i-- > 0;) next[i] = raw.bytes[i] == c ? i : next[i + 1];
        return next;
    }
    static size_t next_at(const std::vector<size_t>& next, size_t i) { return i < next.size() ? next[i] : std::string::npos; }

    void literal(size_t i) { tokens.push_back({raw.bytes[i], raw.at[i]}); }

    size_t run_of(size_t i, char c, size_t end) const {
        size_t n = 0;
        while (i + n < end && raw.bytes[i + n] == c) ++n;
        return n;
    }

    // Where a source line's text begins: its first byte, or the blank that
    // joins it to the line before, which stands at the same place.
    bool begins_line(size_t i) const {
        if (!starts_lines) return false;
        return i == 0 || raw.at[i - 1].line != raw.at[i].line || raw.at[i - 1] == raw.at[i];
    }

    // Whether c at i, were no backslash in front of it, would begin a block
    // or a link, a code span, HTML or an entity. * and _ are told by
    // pairing them (settle_escapes).
    bool is_mark_at(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        char c = s[i];
        auto next = [&](size_t k) { return k < end ? s[k] : ' '; };
        if (begins_line(i - 1)) {
            if (c == '>') return true;
            if (std::strchr("#-+*=_", c) && (is_blank(next(i + 1)) || next(i + 1) == c)) return true;
        }
        if ((c == '.' || c == ')') && is_blank(next(i + 1)) && i >= 2) {
            size_t k = i - 1;  // the backslash
            while (k > 0 && std::isdigit(static_cast<unsigned char>(s[k - 1]))) --k;
            if (k < i - 1 && begins_line(k)) return true;
        }
        switch (c) {
        // Escaped backticks pair with each other as the code span they hold.
        case '`': return backticks > 1;
        case '[': return link_shape(i, end) != 0;
        case '!': return next(i + 1) == '[' && link_shape(i + 1, end) != 0;
        case ']': return next(i + 1) == '(';
        case '<': return autolink_shape(i, end) != 0 || html_shape(i, end) != 0;
        case '&': return entity_shape(i, end) != 0;
        default: return false;
        }
    }

    // Where [text](target) from i ends, one past its ); 0 when it is none.
    size_t link_shape(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        size_t close = next_at(next_bracket, i + 1);
        if (close == std::string::npos || close + 1 >= end || s[close + 1] != '(') return 0;
        size_t target_end = next_at(next_paren, close + 2);
        if (target_end == std::string::npos || target_end >= end) return 0;
        return target_end + 1;
    }

    // <scheme:...> and <name@host>: one past the >, or 0.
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

    enum class html_kind { none, unmistakable, close };

    // <b>, </b>, <br/>, <a href="x"> and <!-- -->: one past the >, or 0.
    // Which it is: an element in lower case, a closing tag, attributes or a
    // comment are HTML; <B> or <Del>, which may be a key, is close.
    size_t html_shape(size_t i, size_t end, html_kind* kind = nullptr) const {
        const std::string& s = raw.bytes;
        size_t close = next_at(next_gt, i + 1);
        if (close == std::string::npos || close >= end) return 0;
        std::string_view inside(s.data() + i + 1, close - i - 1);
        html_kind found = html_kind::unmistakable;
        if (inside.starts_with("!--")) {
            if (!inside.ends_with("--")) return 0;
        } else {
            bool closing = inside.starts_with('/');
            if (closing) inside.remove_prefix(1);
            size_t name_end = 0;
            while (name_end < inside.size() && is_alnum(inside[name_end])) ++name_end;
            std::string name(inside.substr(0, name_end)), lower = name;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (std::find(std::begin(html_elements), std::end(html_elements), lower) == std::end(html_elements)) return 0;
            std::string_view rest = inside.substr(name_end);
            bool attributes = !rest.empty() && rest != "/" && rest != " /";
            if (!rest.empty() && rest.front() != ' ' && rest.front() != '/') return 0;
            if (attributes && (closing || rest.find('=') == std::string_view::npos)) return 0;
            if (name != lower && !closing && !attributes) found = html_kind::close;
        }
        if (kind) *kind = found;
        return close + 1;
    }

    // &name; and &#169; or &#xA9;: one past the ;, or 0.
    size_t entity_shape(size_t i, size_t end) const {
        const std::string& s = raw.bytes;
        size_t k = i + 1;
        bool numeric = k < end && s[k] == '#';
        if (numeric) ++k;
        bool hex = numeric && k < end && (s[k] == 'x' || s[k] == 'X');
        if (hex) ++k;
        size_t first = k;
        while (k < end && k - first < 32 &&
               (numeric ? (hex ? std::isxdigit(static_cast<unsigned char>(s[k])) != 0
                               : std::isdigit(static_cast<unsigned char>(s[k])) != 0)
                        : is_alnum(s[k])))
            ++k;
        if (k == first || k >= end || s[k] != ';') return 0;
        if (!numeric && !std::isalpha(static_cast<unsigned char>(s[first]))) return 0;
        return k + 1;
    }

    std::string shown(size_t from, size_t to) const { return glyphs_utf8(raw.bytes.substr(from, to - from)); }

    void scan(size_t i, size_t end) {
        const std::string& s = raw.bytes;
        while (i < end) {
            char c = s[i];
            if (c == '\\' && i + 1 < end && s[i + 1] == '\\') {
                // Kept as typed, as a path or a share name has them.
                if (i > 0 && !is_blank(s[i - 1]))
                    out.warning(raw.at[i], "\\\\ is kept as two backslashes: a backslash shows as typed unless "
                                           "a mark follows it, so one is enough");
                literal(i), literal(i + 1);
                i += 2;
            } else if (c == '\\' && i + 1 < end && is_ascii_punctuation(s[i + 1])) {
                tokens.push_back({c, raw.at[i]});
                tokens.back().escape = true;
                tokens.back().real = is_mark_at(i + 1, end);
                bool may_mark = s[i + 1] == '*' || s[i + 1] == '_';
                tokens.push_back({s[i + 1], raw.at[i + 1], may_mark});
                tokens.back().escaped = true;
                i += 2;
            } else if (c == '`') {
                size_t n = run_of(i, '`', end), close = i + n;
                while (close < end && !(s[close] == '`' && run_of(close, '`', end) == n &&
                                        (close == 0 || s[close - 1] != '`')))
                    ++close;
                if (close >= end) {
                    for (size_t k = 0; k < n; ++k) literal(i + k);
                    i += n;
                    continue;
                }
                size_t a = i + n, b = close;
                if (b - a >= 2 && s[a] == ' ' && s[b - 1] == ' ' && s.find_first_not_of(' ', a) < b) ++a, --b;
                for (size_t k = a; k < b; ++k) literal(k);
                i = close + n;
            } else if (c == '[' || (c == '!' && i + 1 < end && s[i + 1] == '[')) {
                size_t open = c == '!' ? i + 1 : i;
                size_t after = link_shape(open, end);
                if (!after) {
                    literal(i++);
                    continue;
                }
                // The text stays, the target goes.
                scan(open + 1, next_at(next_bracket, open + 1));
                i = after;
            } else if (c == '<' && autolink_shape(i, end)) {
                size_t after = autolink_shape(i, end);
                for (size_t k = i + 1; k + 1 < after; ++k) literal(k);
                i = after;
            } else if (html_kind kind; c == '<' && html_shape(i, end, &kind)) {
                size_t after = html_shape(i, end);
                if (kind == html_kind::close)
                    out.warning(raw.at[i], shown(i, after) + " is kept as typed, as a key's name; were it HTML, "
                                                             "leave it out: the builder reads no HTML");
                else
                    out.error(raw.at[i], "HTML " + shown(i, after) +
                                             ": the builder reads no HTML, and TOPICPOP would show it as typed; "
                                             "leave it out, or write \\< to show a <");
                for (size_t k = i; k < after; ++k) literal(k);
                i = after;
            } else if (c == '&' && entity_shape(i, end)) {
                size_t after = entity_shape(i, end);
                out.error(raw.at[i], "entity " + shown(i, after) +
                                         ": the builder reads no entities, and TOPICPOP would show it as typed; "
                                         "write the character itself, or \\& to show a &");
                for (size_t k = i; k < after; ++k) literal(k);
                i = after;
            } else if (c == '*' || c == '_') {
                tokens.push_back({c, raw.at[i], true});
                ++i;
            } else {
                literal(i++);
            }
        }
    }

    // An escaped * or _ is a mark where, without its backslash, it would
    // pair: the text is paired once so, and the escapes that then pair are
    // the ones whose backslash goes.
    void settle_escapes() {
        std::vector<token> unescaped;
        std::vector<size_t> from;
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].escape && tokens[k + 1].delimiter) continue;
            unescaped.push_back(tokens[k]);
            from.push_back(k);
        }
        match_emphasis(unescaped);
        for (size_t k = 0; k < unescaped.size(); ++k)
            if (tokens[from[k]].escaped && unescaped[k].dropped) tokens[from[k] - 1].real = true;
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].escape && tokens[k].real) tokens[k].dropped = true;
            if (tokens[k].escaped) tokens[k].delimiter = false;
            // A mark alone between blanks is no path: its backslash was
            // surely meant to go.
            if (tokens[k].escape && !tokens[k].real && is_space(k > 0 ? &tokens[k - 1] : nullptr) &&
                is_space(k + 2 < tokens.size() ? &tokens[k + 2] : nullptr))
                out.warning(tokens[k].at, std::string("\\") + tokens[k + 1].c + " shows as typed, backslash and all: "
                                          "nothing here would read the " + tokens[k + 1].c +
                                          " as a mark, so it needs no backslash");
        }
    }

    static bool is_word(const token* t) { return t && is_alnum(t->c); }
    static bool is_space(const token* t) { return !t || is_blank(t->c); }
    // What may stand inside a mark that opens, next to the text it marks,
    // and in front of one that closes.
    static bool opens_text(const token* t) { return t && (is_alnum(t->c) || std::strchr("([{\"'`*_", t->c)); }
    static bool ends_text(const token* t) { return t && (is_alnum(t->c) || std::strchr(")]}\"'`*_.,;:!?", t->c)); }

    // Runs of * and _ that open and close in pairs lose their marks. A run
    // opens in front of a word and closes behind one, never between letters
    // or digits, and a pair holds a letter or a digit: 2*3*4, *.* and
    // snake_case stay as typed.
    static void match_emphasis(std::vector<token>& list) {
        struct run {
            size_t start, length;
            char c;
            bool opens, closes;
        };
        std::vector<run> runs;
        for (size_t i = 0; i < list.size();) {
            if (!list[i].delimiter) {
                ++i;
                continue;
            }
            size_t n = 1;
            while (i + n < list.size() && list[i + n].delimiter && list[i + n].c == list[i].c) ++n;
            const token* before = i > 0 ? &list[i - 1] : nullptr;
            const token* after = i + n < list.size() ? &list[i + n] : nullptr;
            bool opens = opens_text(after) && !is_word(before);
            bool closes = !is_space(before) && ends_text(before) && !is_word(after);
            runs.push_back({i, n, list[i].c, opens, closes});
            i += n;
        }
        auto holds_word = [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k)
                if (!list[k].dropped && is_alnum(list[k].c)) return true;
            return false;
        };
        std::vector<run*> openers;
        for (auto& r : runs) {
            if (r.closes) {
                for (size_t k = openers.size(); k-- > 0;) {
                    run* o = openers[k];
                    if (o->c != r.c || o->length == 0 || !holds_word(o->start + o->length, r.start)) continue;
                    size_t used = std::min(o->length, r.length);
                    for (size_t j = 0; j < used; ++j) {
                        list[o->start + o->length - 1 - j].dropped = true;
                        list[r.start + j].dropped = true;
                    }
                    o->length -= used;
                    r.start += used;
                    r.length -= used;
                    openers.resize(o->length ? k + 1 : k);
                    break;
                }
            }
            if (r.opens && r.length) openers.push_back(&r);
        }
    }
};

}  // namespace

marked_text inline_text(const marked_text& raw, diagnostics& out, bool starts_lines) {
    return inline_reader(raw, out, starts_lines).read();
}
