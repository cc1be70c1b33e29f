// Inline Markdown: the marks go, their text stays.
#include "tools/build/inline_marks.h"

#include <cctype>
#include <cstring>

#include "tools/build/source_text.h"

namespace {

// Strips inline marks in two passes over one list of tokens. scan settles escapes, code spans,
// links and autolinks as it meets them, and only flags a * or _ that may be emphasis.
// match_emphasis then pairs the flagged runs and marks the paired characters dropped, and read
// returns the rest. A token carries its source position from the start, so removing marks never
// shifts the place of later text.
bool is_ascii_punctuation(char c) { return c > ' ' && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)); }

class inline_reader {
public:
    explicit inline_reader(const marked_text& raw) : raw(raw) {}

    marked_text read() {
        scan(0, raw.bytes.size());
        match_emphasis();
        marked_text out;
        for (const auto& t : tokens)
            if (!t.dropped) out.add(t.c, t.at);
        return out;
    }

private:
    struct token {
        char c;
        source_position at;
        bool delimiter = false;  // a * or _ that may mark emphasis
        bool dropped = false;
    };
    const marked_text& raw;
    std::vector<token> tokens;

    // A literal is no delimiter, so a star from an escape or a code span can never take part in
    // emphasis.
    void literal(size_t i) { tokens.push_back({raw.bytes[i], raw.at[i]}); }

    size_t run_of(size_t i, char c, size_t end) const {
        size_t n = 0;
        while (i + n < end && raw.bytes[i + n] == c) ++n;
        return n;
    }

    void scan(size_t i, size_t end) {
        const std::string& s = raw.bytes;
        while (i < end) {
            char c = s[i];
            // Only punctuation can be escaped: \* gives a plain star, while the backslash in
            // C:\DOS stays as text.
            if (c == '\\' && i + 1 < end && is_ascii_punctuation(s[i + 1])) {
                literal(i + 1);
                i += 2;
            } else if (c == '`') {
                size_t n = run_of(i, '`', end), close = i + n;
                // The closing run must have exactly n backticks, counted from its first: in
                // ``a`b`` the single one in the middle is text, and the span gives a`b.
                while (close < end && !(s[close] == '`' && run_of(close, '`', end) == n &&
                                        (close == 0 || s[close - 1] != '`')))
                    ++close;
                if (close >= end) {
                    for (size_t k = 0; k < n; ++k) literal(i + k);
                    i += n;
                    continue;
                }
                size_t a = i + n, b = close;
                // One blank goes from each side, so that `` `x` `` can show `x`; a span of nothing
                // but blanks keeps them all.
                if (b - a >= 2 && s[a] == ' ' && s[b - 1] == ' ' && s.find_first_not_of(' ', a) < b) ++a, --b;
                for (size_t k = a; k < b; ++k) literal(k);
                i = close + n;
            } else if ((c == '[' || (c == '!' && i + 1 < end && s[i + 1] == '[')) && link_at(i, end)) {
                continue;
            } else if (c == '<' && autolink_at(i, end)) {
                continue;
            } else if (c == '*' || c == '_') {
                tokens.push_back({c, raw.at[i], true});
                ++i;
            } else {
                literal(i);
                ++i;
            }
        }
    }

    // [text](target) and ![text](target): the text stays, the target goes.
    bool link_at(size_t& i, size_t end) {
        const std::string& s = raw.bytes;
        size_t open = s[i] == '!' ? i + 1 : i;
        size_t close = s.find(']', open + 1);
        if (close == std::string::npos || close + 1 >= end || s[close + 1] != '(') return false;
        size_t target_end = s.find(')', close + 2);
        if (target_end == std::string::npos || target_end >= end) return false;
        // The link's text goes through scan into the same token list, so marks inside it are still
        // read, and emphasis may open before the link and close within it.
        scan(open + 1, close);
        i = target_end + 1;
        return true;
    }

    // <scheme:...> and <name@host>: the address is the text.
    bool autolink_at(size_t& i, size_t end) {
        const std::string& s = raw.bytes;
        size_t close = s.find('>', i + 1);
        if (close == std::string::npos || close >= end) return false;
        std::string inside = s.substr(i + 1, close - i - 1);
        if (inside.empty() || inside.find(' ') != std::string::npos) return false;
        size_t colon = inside.find(':');
        // A scheme needs at least two characters before the colon, so <C:\DOS> is not taken for an
        // address.
        bool scheme = colon != std::string::npos && colon >= 2 && std::isalpha(static_cast<unsigned char>(inside[0]));
        for (size_t k = 0; scheme && k < colon; ++k)
            scheme = std::isalnum(static_cast<unsigned char>(inside[k])) || std::strchr("+.-", inside[k]);
        if (!scheme && inside.find('@') == std::string::npos) return false;
        for (size_t k = i + 1; k < close; ++k) literal(k);
        i = close + 1;
        return true;
    }

    // A missing neighbour counts as a blank, so a run at the very start cannot close and one at
    // the very end cannot open.
    static bool is_space(const token* t) { return !t || t->c == ' ' || t->c == unbreakable_space; }
    static bool is_word(const token* t) { return t && std::isalnum(static_cast<unsigned char>(t->c)); }

    // Runs of * and _ that open and close in pairs lose their marks.
    void match_emphasis() {
        struct run {
            size_t start, length;
            char c;
            bool opens, closes;
        };
        std::vector<run> runs;
        for (size_t i = 0; i < tokens.size();) {
            if (!tokens[i].delimiter) {
                ++i;
                continue;
            }
            size_t n = 1;
            while (i + n < tokens.size() && tokens[i + n].delimiter && tokens[i + n].c == tokens[i].c) ++n;
            const token* before = i > 0 ? &tokens[i - 1] : nullptr;
            const token* after = i + n < tokens.size() ? &tokens[i + n] : nullptr;
            bool left = !is_space(after), right = !is_space(before);
            bool opens = left, closes = right;
            // An underscore inside a word is text: both in CONFIG_OLD_SYS stay, whereas a*b*c
            // loses its stars.
            if (tokens[i].c == '_') opens = left && !is_word(before), closes = right && !is_word(after);
            runs.push_back({i, n, tokens[i].c, opens, closes});
            i += n;
        }
        // These point into runs, which must not grow from here on.
        std::vector<run*> openers;
        for (auto& r : runs) {
            if (r.closes) {
                for (size_t k = openers.size(); k-- > 0;) {
                    run* o = openers[k];
                    if (o->c != r.c || o->length == 0) continue;
                    size_t used = std::min(o->length, r.length);
                    for (size_t j = 0; j < used; ++j) {
                        // Marks go from the inner end of the opener and the start of the closer:
                        // in **a* the second star pairs with the last, and the first stays as
                        // text.
                        tokens[o->start + o->length - 1 - j].dropped = true;
                        tokens[r.start + j].dropped = true;
                    }
                    o->length -= used;
                    r.start += used;
                    r.length -= used;
                    // Openers above the matched one are given up, so pairs never cross: in *a _b*
                    // the underscore stays as text. The matched one remains while it has marks
                    // left.
                    openers.resize(o->length ? k + 1 : k);
                    break;
                }
            }
            if (r.opens && r.length) openers.push_back(&r);
        }
    }
};

}  // namespace

marked_text inline_text(const marked_text& raw) { return inline_reader(raw).read(); }
