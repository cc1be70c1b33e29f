// The guide's figures over a small guide: found only at the start of a line
// of its Figures section, numbers read whatever their digits and grouping,
// and nothing written while any row is missing, doubled or unknown.
#include "tests/machine/guide_figures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::vector<figure_row> rows = {
    {"| TOPICPOP.COM |", " 6,548 bytes |"},
    {"| kept resident |", " 8,144 bytes (509 paragraphs),"},
    {"| DOS calls of one page turn |", " 26: one open, 11 reads |"},
    {"| resident code", "| 3,695 |", true},
    {"| stack area", "| 794 |", true},
};

// The rows as the benchmark measures them, each at its line.
const std::vector<std::string> guide_lines = {
    "# Developing",
    "",
    "| resident code | 1 |",  // before the section: no row
    "",
    "## Figures",
    "",
    "| | |",
    "|---|---|",
    "| TOPICPOP.COM | 6,548 bytes |",
    "| kept resident | 8,144 bytes (509 paragraphs), the prefix included |",
    "| DOS calls of one page turn | 26: one open, 11 reads |",
    "",
    "What the kept block holds:",
    "",
    "| | bytes |",
    "|---|---|",
    "| resident code | 3,695 |",
    "| stack area | 794 |",
    "",
    "## Commits",
    "",
    "| stack area | 2 |",  // after it: no row
};
const int first_row_line = 8;  // index of each row's line, in the order of rows
const int row_lines[] = {8, 9, 10, 16, 17};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

std::string faults_text(const std::vector<figures_fault>& faults) {
    std::string text;
    for (const figures_fault& f : faults) text += std::to_string(f.line) + ": " + f.message + "\n";
    return text;
}

// The numbers of a figure as the guide writes them.
const std::regex number(R"(\bone\b|[0-9]+(?:,[0-9]{3})*)");

// Row r's line with the nth number of its figure written as other.
std::string with_number(size_t r, size_t nth, const std::string& other) {
    std::string line = guide_lines[size_t(row_lines[r])];
    const std::string& figure = rows[r].figure;
    const size_t figure_at = rows[r].at_end ? line.size() - figure.size() : rows[r].label.size();
    std::sregex_iterator at(figure.begin(), figure.end(), number);
    std::advance(at, nth);
    return line.replace(figure_at + size_t(at->position()), size_t(at->length()), other);
}

size_t numbers_in(const std::string& figure) {
    return size_t(std::distance(std::sregex_iterator(figure.begin(), figure.end(), number), std::sregex_iterator()));
}

// The guide with one line changed, inserted or removed, and what both the
// check and the writer must then say.
struct broken_guide {
    std::string what;
    std::vector<std::string> lines;
    int line;  // of the fault, from 1; 0 for none
    std::string message;
};

bool names(const std::vector<figures_fault>& faults, int line, const std::string& message) {
    for (const figures_fault& f : faults)
        if (f.line == line && f.message.find(message) != std::string::npos) return true;
    return false;
}

// The writer leaves a guide it cannot write as it was, and it and the check
// say why.
void expect_nothing_written(const broken_guide& b) {
    const std::string before = joined(b.lines);
    std::string guide = before;
    int changed = -1;
    const std::vector<figures_fault> faults = write_figures(guide, rows, changed);
    EXPECT_EQ(guide, before) << b.what;
    EXPECT_EQ(changed, 0) << b.what;
    EXPECT_TRUE(names(faults, b.line, b.message)) << b.what << "\n" << faults_text(faults);
    if (b.message != "not of the shape") {
        const std::vector<figures_fault> checked = figures_faults(before, rows);
        EXPECT_TRUE(names(checked, b.line, b.message)) << b.what << "\n" << faults_text(checked);
    }
}

TEST(GuideFigures, AGuideAsMeasuredPassesAndIsWrittenAsItIs) {
    const std::string before = joined(guide_lines);
    EXPECT_EQ(faults_text(figures_faults(before, rows)), "");
    std::string guide = before;
    int changed = -1;
    EXPECT_EQ(faults_text(write_figures(guide, rows, changed)), "");
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(guide, before);
}

// Every number of every row, written with each count of digits, grouped or
// not: the check finds the row, and the writer puts back the figure as
// measured, the rest of the guide as it was.
TEST(GuideFigures, NumbersOfAnyLengthAndGroupingAreReadAndWrittenAnew) {
    const std::vector<std::string> numbers = {"0",      "7",     "42",      "999",       "1,000",   "1000",
                                              "12,345", "12345", "999,999", "1,234,567", "1234567", "one"};
    const std::string measured = joined(guide_lines);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t nth = 0; nth < numbers_in(rows[r].figure); ++nth) {
            for (const std::string& other : numbers) {
                std::vector<std::string> lines = guide_lines;
                lines[size_t(row_lines[r])] = with_number(r, nth, other);
                if (lines == guide_lines) continue;
                const std::string what = lines[size_t(row_lines[r])];
                const std::vector<figures_fault> checked = figures_faults(joined(lines), rows);
                ASSERT_EQ(checked.size(), 1u) << what << "\n" << faults_text(checked);
                EXPECT_EQ(checked[0].line, row_lines[r] + 1) << what;
                std::string guide = joined(lines);
                int changed = -1;
                EXPECT_EQ(faults_text(write_figures(guide, rows, changed)), "") << what;
                EXPECT_EQ(changed, 1) << what;
                EXPECT_EQ(guide, measured) << what;
            }
        }
    }
}

// A label that a line of the section names but does not start with is no
// row: neither held to the figure nor written. In prose it is nothing; in a
// row of a table, that row measures nothing.
TEST(GuideFigures, ALabelInsideALineIsNoRow) {
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int after : {0, 1}) {
            const int at = row_lines[r] + after, row_at = row_lines[r] + 1 - after;
            const std::string what = rows[r].label + (after ? ", named after it" : ", named before it");
            std::vector<std::string> lines = guide_lines;
            lines.insert(lines.begin() + at, "Text that names " + rows[r].label + " | 9 | inside.");
            EXPECT_EQ(faults_text(figures_faults(joined(lines), rows)), "") << what;
            std::vector<std::string> stale = lines;
            stale[size_t(row_at)] = with_number(r, 0, "1");
            std::string guide = joined(stale);
            int changed = -1;
            EXPECT_EQ(faults_text(write_figures(guide, rows, changed)), "") << what;
            EXPECT_EQ(guide, joined(lines)) << what;

            lines = guide_lines;
            lines.insert(lines.begin() + at, "| a note on" + rows[r].label + " | 9 |");
            lines[size_t(row_at)] = with_number(r, 0, "1");
            expect_nothing_written({what + ", in another row", lines, at + 1, "does not measure"});
        }
    }
}

// Each guide broken so, its other rows' figures stale: nothing is written.
TEST(GuideFigures, ARowMissingDoubledUnknownOrWorded) {
    std::vector<std::string> stale = guide_lines;
    for (size_t r = 0; r < rows.size(); ++r) stale[size_t(row_lines[r])] = with_number(r, 0, "1");
    std::vector<broken_guide> cases;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> lines = stale;
        lines.erase(lines.begin() + row_lines[r]);
        cases.push_back({rows[r].label + " missing", lines, 0, "no row \"" + rows[r].label + "\""});
        lines = stale;
        lines.insert(lines.begin() + row_lines[r] + 1, guide_lines[size_t(row_lines[r])]);
        cases.push_back({rows[r].label + " twice", lines, row_lines[r] + 2, "a second time"});
    }
    std::vector<std::string> lines = stale;
    lines.insert(lines.begin() + first_row_line + 1, "| kept code | 3,000 bytes |");
    cases.push_back({"a row the benchmark does not measure", lines, first_row_line + 2, "does not measure"});
    lines = stale;
    lines[size_t(row_lines[1])] = "| kept resident | 8,144 bytes, the prefix included |";
    cases.push_back({"a row of other words", lines, row_lines[1] + 1, "not of the shape"});
    for (const broken_guide& b : cases) expect_nothing_written(b);
}

}  // namespace
