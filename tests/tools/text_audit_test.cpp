// The builder's audit of itself: over a source with every kind of change
// the reading makes, it finds nothing; with a fault planted in what the
// reading hands it, it stops the build at the fault's line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "builder_reading.h"

namespace {

// A mark of each kind the reading takes off or changes: lines 1 to 27.
const std::string every_change = "# Help ##\n"
                                 "\n"
                                 "## Paper {#paper.txt}\n"
                                 "\n"
                                 "\\> Not a quote, but \xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\x94 \xE2\x80\xA6\n"
                                 "`DIR /W` and [the keys](keys.txt), ![a picture](pic.png) and <http://x.org>\n"
                                 "\n"
                                 "---\n"
                                 "\n"
                                 "| A | B |\n"
                                 "|---|--:|\n"
                                 "| a \\| b | c | d |\n"
                                 "\n"
                                 "```bat\n"
                                 "code\n"
                                 "```\n"
                                 "\n"
                                 "Text \xC2\xA9 and AT&amp;T, <kbd>Esc</kbd><!-- x --> and ~~old~~ new.\n"
                                 "\n"
                                 "> Note\n"
                                 "\n"
                                 "Under\n"
                                 "-----\n"
                                 "\n"
                                 "Below.\n"
                                 "\n"
                                 "[home]: http://x.org\n";

// Gives each error as "line:column: message", in the order it was found, so a test can compare the
// whole list with ==. Diagnostics of any other level are left out and cannot upset the comparison.
std::vector<std::string> errors_of(const diagnostics& found) {
    std::vector<std::string> errors;
    for (const auto& d : found.found)
        if (d.level == severity::error)
            errors.push_back(std::to_string(d.at.line) + ":" + std::to_string(d.at.column) + ": " + d.message);
    return errors;
}

// The byte a menu or page shows for the character typed at a place.
void for_byte_from(builder_reading& r, source_position at, const std::function<void(marked_text&, size_t)>& act) {
    // Entry k of text.at is the source position of byte k of text.bytes. The first match in
    // r.shown gets act, and the return then ends the walk, which matters because act may erase
    // from the very vectors being walked.
    for (auto& text : r.shown)
        for (size_t k = 0; k < text.at.size(); ++k)
            if (text.at[k] == at) return act(text, k);
    // A position that matches nothing fails the test here without calling act, so a case whose
    // line and column no longer fit every_change does not pass for a planted fault.
    ADD_FAILURE() << "nothing shown from " << at.line << ":" << at.column;
}

// Erases the byte together with its position. Taking out only one would pair each later byte of
// that text with its neighbour's position.
void lose(builder_reading& r, source_position at) {
    for_byte_from(r, at, [](marked_text& text, size_t k) {
        text.bytes.erase(k, 1);
        text.at.erase(text.at.begin() + long(k));
    });
}

// The ending the expected messages share. They are compared whole, so the wording must match the
// audit's to the letter.
std::string fault(const std::string& what) {
    return what + ", and no rule of the builder's reading does that: a fault of topicpop-build";
}

}  // namespace

// Each kind of the table is recorded where the reading makes it.
TEST(TextAudit, EveryKindOfChangeIsRecordedAndExplainsWhatIsMissing) {
    builder_reading r = read_in_process(every_change);
    // Checked before the audit runs too, since audit_text adds to the same r.found and an error of
    // the reading would otherwise look like one of the audit.
    EXPECT_EQ(errors_of(r.found), std::vector<std::string>{});
    std::set<text_change> recorded;
    for (const auto& change : r.found.changes) recorded.insert(change.kind);
    // Goes by the table, not by what was recorded: a rule added there fails here until
    // every_change holds a mark that sets it off.
    for (const auto& rule : text_change_rules) EXPECT_TRUE(recorded.count(rule.kind)) << rule.typed;
    audit_text(r.lines, r.shown, r.found);
    EXPECT_EQ(errors_of(r.found), std::vector<std::string>{});
}

TEST(TextAudit, AFaultOfTheReadingStopsTheBuildWhereItIs) {
    // Lines and columns count from 1 in every_change: {5, 4} is the "N" of "\> Not", after the
    // backslash, the ">" and the space.
    const struct {
        const char* name;
        std::function<void(builder_reading&)> plant;
        std::vector<std::string> errors;
    } cases[] = {
        {"a character lost from a page", [](builder_reading& r) { lose(r, {5, 4}); },
         {"5:4: " + fault("\"N\" typed here is missing from the pages")}},
        {"one from a menu", [](builder_reading& r) { lose(r, {3, 4}); },
         {"3:4: " + fault("\"P\" typed here is missing from the pages")}},
        {"one from code", [](builder_reading& r) { lose(r, {15, 1}); },
         {"15:1: " + fault("\"c\" typed here is missing from the pages")}},
        {"a character changed",
         [](builder_reading& r) { for_byte_from(r, {6, 2}, [](marked_text& text, size_t k) { text.bytes[k] = 'd'; }); },
         {"6:2: " + fault("the page shows \"d\" for the \"D\" typed here")}},
        {"a removal the reading did not record",
         [](builder_reading& r) {
             // The shown text stays as it was; only the records explaining the two missing
             // backslashes go, at 5:1 and 12:5. They stand on different lines, so both are
             // reported.
             std::erase_if(r.found.changes, [](const text_changed& c) { return c.kind == text_change::escape; });
         },
         {"5:1: " + fault("\"\\\" typed here is missing from the pages"),
          "12:5: " + fault("\"\\\" typed here is missing from the pages")}},
        {"one fault a line",
         [](builder_reading& r) {
             lose(r, {6, 2});
             lose(r, {6, 7});
         },
         {"6:2: " + fault("\"D\" typed here is missing from the pages")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, since both plant and the audit change r.
        builder_reading r = read_in_process(every_change);
        c.plant(r);
        audit_text(r.lines, r.shown, r.found);
        EXPECT_EQ(errors_of(r.found), c.errors);
    }
}
