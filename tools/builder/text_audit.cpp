// The builder's check of itself: each character of the source shown as
// typed, or changed by a rule that recorded it.
#include "tools/builder/text_audit.h"

#include <cstdint>
#include <set>
#include <string>

#include "tools/common/cp437.h"

namespace {

bool is_blank_byte(char c) { return c == ' ' || c == unbreakable_space; }

enum : uint8_t { unseen = 0, seen = 1, changed = 2 };

std::string quoted(char32_t typed) { return "\"" + utf8_of(typed) + "\""; }

}  // namespace

std::vector<marked_text> shown_text(const library_source& library) {
    std::vector<marked_text> shown{{library.title, library.title_from}};
    auto add = [&](const topic& t) {
        shown.push_back({t.label, t.label_from});
        // A topic whose name was refused has no page file: nothing is written.
        if (!t.is_menu() && !t.file_name.empty())
            for (const auto& line : t.paged.lines) shown.push_back({line.text, line.from});
    };
    for (const auto& t : library.topics) {
        add(t);
        for (const auto& sub : t.topics) add(sub);
    }
    return shown;
}

void audit_text(const std::vector<source_line>& source, const std::vector<marked_text>& shown, diagnostics& out) {
    // Each column of each line: seen on a page as typed, changed by a rule.
    std::vector<std::vector<uint8_t>> state(source.size());
    for (size_t l = 0; l < source.size(); ++l) state[l].assign(source[l].typed.size(), unseen);
    auto state_at = [&](source_position at) -> uint8_t* {
        if (at.line < 1 || size_t(at.line) > state.size()) return nullptr;
        auto& line = state[size_t(at.line - 1)];
        return at.column >= 1 && size_t(at.column) <= line.size() ? &line[size_t(at.column - 1)] : nullptr;
    };
    for (const auto& change : out.changes)
        if (uint8_t* s = state_at(change.at)) *s |= changed;

    // One fault a line: what follows from it is no news.
    std::set<int> told;
    auto fault = [&](source_position at, const std::string& what) {
        if (told.insert(at.line).second)
            out.error(at, what + ", and no rule of the builder's reading does that: a fault of topicpop-build");
    };
    for (const auto& text : shown)
        for (size_t k = 0; k < std::min(text.bytes.size(), text.at.size()); ++k) {
            // A byte without a place is the layout's own: a margin, a rule under a table's head.
            uint8_t* s = state_at(text.at[k]);
            if (is_blank_byte(text.bytes[k]) || !s || (*s & changed)) continue;
            char32_t typed = source[size_t(text.at[k].line - 1)].typed[size_t(text.at[k].column - 1)];
            char32_t glyph = cp437_glyph(static_cast<uint8_t>(text.bytes[k]));
            if (glyph != typed)
                fault(text.at[k], "the page shows " + quoted(glyph) + " for the " + quoted(typed) + " typed here");
            *s |= seen;
        }
    for (size_t l = 0; l < source.size(); ++l) {
        const source_line& line = source[l];
        // Blanks, tabs and non-breaking spaces are layout.
        std::vector<bool> written(line.typed.size());
        for (size_t k = 0; k < line.text.size(); ++k)
            if (!is_blank_byte(line.text[k]) && size_t(line.columns[k]) <= written.size())
                written[size_t(line.columns[k] - 1)] = true;
        for (size_t c = 0; c < line.typed.size(); ++c)
            if (written[c] && state[l][c] == unseen)
                fault({line.number, int(c) + 1}, quoted(line.typed[c]) + " typed here is missing from the pages");
    }
}
