// DOS text from a small grammar, each token in every context the builder
// reads: it reaches a page or a menu exactly as typed, or a message names
// its line and column. The seed is fixed, so a failure repeats, and the
// failing source is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "builder_reading.h"
#include "tool_run.h"
#include "tools/common/cp437.h"

namespace {

// Paths with every character DOS allows in names, wildcards, variables,
// labels, switches, redirection and pipes, commands that hold them.
class dos_text {
public:
    // The same seed gives the same engine numbers, and the tokens come from them in the order of
    // the draws, so an added or removed draw changes every token after it.
    explicit dos_text(unsigned seed) : random(seed) {}

    // Draws again until the token has at most 40 glyphs. Glyphs are counted, not bytes, so an
    // accented letter of two UTF-8 bytes counts once.
    std::string token() {
        for (;;) {
            std::string t = below(2) ? word() : command();
            if (utf8_glyphs(t).size() <= 40) return t;
        }
    }

private:
    std::mt19937 random;

    // Gives 0 to n - 1; n must not be 0. The C++ standard fixes the numbers mt19937 yields for a
    // seed but not those of the library's distributions, so the plain remainder does not depend on
    // the library.
    size_t below(size_t n) { return random() % n; }
    std::string pick(const std::vector<std::string>& from) { return from[below(from.size())]; }

    // Out of 100 draws about 55 are letters, 17 digits, 22 punctuation and 6 accented letters. It
    // returns a string because an accented letter takes two bytes.
    std::string name_character() {
        size_t kind = below(100);
        if (kind < 55) return std::string(1, char('A' + below(26)));
        if (kind < 72) return std::string(1, char('0' + below(10)));
        if (kind < 94) return std::string(1, "!#$%&'()-@^_`{}~"[below(16)]);
        return pick({"\xC3\xA9", "\xC3\xBC", "\xC3\x87", "\xC3\xB1", "\xC3\x9F"});
    }

    // A name begins with no backtick, the one character of DOS names that
    // the guide says is read otherwise there: `OLD` is code.
    std::string name(bool wild = false) {
        // Kept one string for each character, so that front() below is a whole character even when
        // it has two bytes.
        std::vector<std::string> characters;
        for (size_t n = 1 + below(8); n--;) {
            std::string c = name_character();
            // A leading backtick is dropped, not drawn again, so a name can come out shorter than
            // its count, or empty.
            if (c != "`" || !characters.empty()) characters.push_back(c);
        }
        if (characters.empty()) characters.push_back("A");
        std::string stem;
        for (const auto& c : characters) stem += c;
        // Two wild names in three are a bare "*". The rest are split between "*AB1*" and a "?" put
        // in after the first character, so that AB1 becomes A?B1.
        if (wild) stem = below(3) ? "*" : below(2) ? "*" + stem + "*" : characters.front() + "?" + stem.substr(characters.front().size());
        if (below(2)) return stem;
        std::string extension;
        // In a wild name each place of the extension has one chance in three of being "*", so
        // forms such as "*.A*" occur.
        for (size_t n = 1 + below(3); n--;) extension += wild && below(3) == 0 ? "*" : name_character();
        return stem + "." + extension;
    }

    // One path in ten is a network path, one in ten is relative, and the rest are built up from an
    // optional drive, root, names and tail.
    std::string path() {
        switch (below(10)) {
        case 0: return "\\\\" + name() + "\\" + name() + (below(2) ? "\\" + name() : "");
        case 1: return pick({"..\\", ".\\", "..\\..\\"}) + (below(2) ? name(below(3) == 0) : "");
        default: break;
        }
        std::string p = below(2) ? std::string(1, char('A' + below(26))) + ":" : "";
        if (below(10) < 7) p += "\\";
        size_t names = below(4);
        // n is already counted down inside the body, so it is 0 for the last name, which gets no
        // backslash: two names give A\B.
        for (size_t n = names; n--;) p += name() + (n ? "\\" : "");
        if (below(3) == 0) p += names == 0 || below(2) ? name(true) : "\\";
        // No drive, no root, no names and no tail leave nothing, and an empty token would have no
        // columns to look for.
        return p.empty() ? "C:\\" : p;
    }

    std::string variable() {
        switch (below(4)) {
        case 0: return "%" + name() + "%";
        case 1: return "%" + std::string(1, char('0' + below(10)));
        case 2: return "%%" + std::string(1, char('A' + below(26)));
        default: return "%_" + name() + "_%";
        }
    }

    std::string word() {
        switch (below(8)) {
        case 0: return variable();
        case 1: return ":" + name();
        // One switch in three carries a value, as in /A:NAME.
        case 2: return std::string(below(2) ? "/" : "-") + char('A' + below(26)) + (below(3) ? "" : ":" + name());
        case 3: return pick({">", ">>", "<", "2>"}) + std::string(below(2) ? " " : "") + path();
        default: return path();
        }
    }

    std::string command() {
        // The whole list is built before one entry is picked, so the names for SET and FOR are
        // drawn even when COPY is chosen.
        std::string c = pick({"COPY", "DEL", "DIR", "TYPE", "ECHO", "CD", "MD", "GOTO", "IF EXIST", "SET " + name() + "=",
                              "FOR %%V IN (" + name(true) + ") DO"});
        // Only the SET entry ends in "=", and its value follows with no blank between.
        if (c.back() == '=') c += word();
        for (size_t n = 1 + below(2); n--;) c += " " + word();
        switch (below(6)) {
        case 0: return c + pick({" | MORE", "|MORE", " | SORT /R", "|FIND \"X\""});
        case 1: return c + pick({" > ", " >> ", " >", " 2>"}) + path();
        // Replaces the command built so far. The runs of asterisks are also marks of Markdown
        // emphasis.
        case 2: return "ECHO *** " + name() + " ***";
        default: return c;
        }
    }
};

// How the token is written into the source: unchanged, escaped for a table cell, or between
// backticks. Code blocks count as as_is, since their fence or indent already stands in the
// context's source.
enum class typing { as_is, in_cell, as_code };

// Where a token goes: "@" in the source stands for it, as an author would
// type it there.
struct context {
    const char* name;
    // Holds one "@", as place() replaces the first and would leave a second as text.
    const char* source;
    typing how = typing::as_is;
};

const context contexts[] = {
    {"a paragraph's start", "# Help\n\n## Page\n\n@ and more.\nA second line.\n"},
    {"a paragraph's middle", "# Help\n\n## Page\n\nFirst line.\nType @ now.\n"},
    {"a line's start within a paragraph", "# Help\n\n## Page\n\nFirst line,\n@ then.\n"},
    {"a paragraph's line end", "# Help\n\n## Page\n\nType @\nand go on.\n"},
    {"a paragraph's end", "# Help\n\n## Page\n\nType @\n"},
    {"a list item", "# Help\n\n## Page\n\n- @\n- next\n"},
    {"a list item's line end", "# Help\n\n## Page\n\n1. Type @\n   and go on.\n"},
    {"a nested item", "# Help\n\n## Page\n\n- Item\n  - @\n"},
    {"the main menu's title", "# @\n\n## Page\n\nText.\n"},
    {"a main menu's topic", "# Help\n\n## @\n\nText.\n"},
    {"a menu's topic", "# Help\n\n## Menu\n\n### @\n\nText.\n"},
    {"a heading on a page", "# Help\n\n## Page\n\n#### @\n\nText.\n"},
    {"a table's first cell", "# Help\n\n## Page\n\n| A | B | C |\n|---|---|---|\n| @ | b | c |\n", typing::in_cell},
    {"a middle cell", "# Help\n\n## Page\n\n| A | B | C |\n|---|---|---|\n| a | @ | c |\n", typing::in_cell},
    {"a last cell", "# Help\n\n## Page\n\n| A | B | C |\n|---|---|---|\n| a | b | @ |\n", typing::in_cell},
    {"a first cell without blanks", "# Help\n\n## Page\n\n|A|B|C|\n|---|---|---|\n|@|b|c|\n", typing::in_cell},
    {"a middle cell without blanks", "# Help\n\n## Page\n\n|A|B|C|\n|---|---|---|\n|a|@|c|\n", typing::in_cell},
    {"a last cell without blanks", "# Help\n\n## Page\n\n|A|B|C|\n|---|---|---|\n|a|b|@|\n", typing::in_cell},
    {"a head's cell", "# Help\n\n## Page\n\n| A | @ |\n|---|---|\n| a | b |\n", typing::in_cell},
    {"inside *", "# Help\n\n## Page\n\nSee *@* now.\n"},
    {"inside **", "# Help\n\n## Page\n\nSee **@** now.\n"},
    {"inside _", "# Help\n\n## Page\n\nSee _@_ now.\n"},
    {"between emphasis", "# Help\n\n## Page\n\nSee *this* @ *that*.\n"},
    {"code", "# Help\n\n## Page\n\nType @ now.\n", typing::as_code},
    {"code in a cell", "# Help\n\n## Page\n\n| A | B |\n|---|---|\n| a | @ |\n", typing::as_code},
    {"a code block", "# Help\n\n## Page\n\n```\n@\n```\n"},
    {"an indented code block", "# Help\n\n## Page\n\nText.\n\n    @\n"},
};

struct placed {
    std::string source;
    // The line and columns count from 1, and last is included. Columns are glyphs, not bytes, and
    // cover the escaped form but not the backticks around code.
    int line = 0, first = 0, last = 0;  // the token's columns as written
};

// The token as an author writes it in the context: a | in a cell as \|,
// code between backticks more than it holds.
placed place(const std::string& token, const context& c) {
    std::string written = token, before, after;
    if (c.how == typing::in_cell) {
        written = in_cell(token);
    } else if (c.how == typing::as_code) {
        size_t longest = 0;
        // run counts the backticks that end at i and falls to 0 at any other character. A``B` has
        // a longest run of 2, so its fence is three backticks; the blank inside each fence keeps
        // it apart from a backtick at the token's edge.
        for (size_t i = 0, run = 0; i < token.size(); ++i) longest = std::max(longest, run = token[i] == '`' ? run + 1 : 0);
        before = std::string(longest + 1, '`') + " ";
        after = " " + std::string(longest + 1, '`');
    }
    std::string source = c.source;
    // Looked up in the context before the token goes in, as a token may hold "@" itself.
    size_t at = source.find('@');
    std::string front = source.substr(0, at) + before;
    placed p;
    p.source = front + written + after + source.substr(at + 1);
    p.line = 1 + int(std::count(front.begin(), front.end(), '\n'));
    // On the first line rfind finds nothing, and npos + 1 is 0, so all of front is taken: "# @"
    // puts the token at column 3. For "Type @ now." a token DIR has columns 6 to 8.
    std::u32string line_front = utf8_glyphs(front.substr(front.rfind('\n') + 1));
    p.first = int(line_front.size()) + 1;
    p.last = p.first + int(utf8_glyphs(written).size()) - 1;
    return p;
}

// Whether a menu or a page shows the token's characters as one run, as typed.
bool shows(const builder_reading& r, const placed& p, const std::string& token) {
    for (const auto& text : r.shown) {
        // first and last become the outermost glyphs that came from the token's columns. All that
        // stands between them is compared, so a glyph lost, added or moved inside the run makes it
        // differ from the token.
        size_t first = std::string::npos, last = 0;
        for (size_t k = 0; k < text.at.size(); ++k)
            if (text.at[k].line == p.line && text.at[k].column >= p.first && text.at[k].column <= p.last)
                first = std::min(first, k), last = k;
        // Compared with the token, not with its written form, so the backslash of an escaped |
        // must be gone. Each text is judged alone: a token split over two texts does not count as
        // shown.
        if (first != std::string::npos && glyphs_utf8(text.bytes.substr(first, last - first + 1)) == token) return true;
    }
    return false;
}

// A message of any severity will do, if it points at one of the token's own columns.
bool told_at(const builder_reading& r, const placed& p) {
    for (const auto& d : r.found.found)
        if (d.at.line == p.line && d.at.column >= p.first && d.at.column <= p.last) return true;
    return false;
}

std::string messages(const builder_reading& r) {
    std::string all;
    for (const auto& d : r.found.found)
        all += std::to_string(d.at.line) + ":" + std::to_string(d.at.column) + ": " + d.message + "\n";
    return all;
}

}  // namespace

// A token passes if it is shown or a message points at it. A source that builds without errors
// must also still have none after audit_text has looked at what is shown.
TEST(TypedText, GeneratedDosTextReachesThePageOrIsToldAtItsPlace) {
    constexpr int tokens = 400;
    dos_text grammar(30);
    int sources = 0, silent = 0;
    for (int n = 0; n < tokens; ++n) {
        std::string token = grammar.token();
        for (const auto& c : contexts) {
            placed p = place(token, c);
            builder_reading r = read_in_process(p.source);
            // Taken before the audit. The assertion counts the errors again, so one that the audit
            // adds to r.found fails the source.
            bool clean = r.found.count(severity::error) == 0;
            if (clean) audit_text(r.lines, r.shown, r.found);
            bool reached = shows(r, p, token);
            ++sources;
            // Counts only tokens that were shown with no message at all, not even a warning; the
            // printed percentage rests on it.
            silent += reached && r.found.found.empty();
            // The first failure ends the test, so its source is the only one printed and the
            // summary below is not reached.
            ASSERT_TRUE((reached || told_at(r, p)) && (!clean || r.found.count(severity::error) == 0))
                << "token " << token << " in " << c.name << ", source:\n" << p.source << "messages:\n" << messages(r);
        }
    }
    std::printf("%d sources, %d tokens in %zu contexts: %.1f%% reached the page as typed with no message\n", sources,
                tokens, std::size(contexts), 100.0 * silent / sources);
}
