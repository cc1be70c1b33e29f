// The guide's figures: its rows found, checked and written.
#include "tests/machine/guide_figures.h"

#include <regex>

namespace {

// A number as the guide writes one, 8,080 or "one", or as anyone may have
// written it, 8080: never a comma behind it, which is the text's.
const char number_syntax[] = R"(\bone\b|[0-9]+(?:,[0-9]+)*)";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool is_separator(const std::string& line) {
    static const std::regex separator(R"(^\|(\s*:?-+:?\s*\|)+\s*$)");
    return std::regex_match(line, separator);
}

// Where each row stands: the lines of the section that its label starts,
// the longest label that does so taking the line; and the section's table
// rows that no label starts. Headings and separator lines are no rows.
struct found_rows {
    std::vector<std::vector<int>> at;  // for each row, indexes into lines
    std::vector<int> unnamed;
};

found_rows find_rows(const std::vector<std::string>& lines, const std::vector<figure_row>& rows) {
    found_rows found;
    found.at.resize(rows.size());
    bool inside = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.rfind("## ", 0) == 0) {
            inside = line == "## Figures";
            continue;
        }
        if (!inside || line.empty() || line[0] != '|' || is_separator(line)) continue;
        if (n + 1 < lines.size() && is_separator(lines[n + 1])) continue;  // a table's heading
        int best = -1;
        for (size_t r = 0; r < rows.size(); ++r)
            if (line.rfind(rows[r].label, 0) == 0 && (best < 0 || rows[r].label.size() > rows[size_t(best)].label.size()))
                best = int(r);
        if (best < 0)
            found.unnamed.push_back(int(n));
        else
            found.at[size_t(best)].push_back(int(n));
    }
    return found;
}

// Faults of where the rows stand; the line of each row found once, else -1.
std::vector<figures_fault> placement_faults(const std::vector<std::string>& lines, const std::vector<figure_row>& rows,
                                            std::vector<int>& line_of) {
    found_rows found = find_rows(lines, rows);
    std::vector<figures_fault> faults;
    line_of.assign(rows.size(), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<int>& at = found.at[r];
        if (at.empty())
            faults.push_back({0, "no row \"" + rows[r].label + "\" in its Figures section"});
        else if (at.size() > 1)
            faults.push_back({at[1] + 1, "the row \"" + rows[r].label + "\" a second time, after line " +
                                             std::to_string(at[0] + 1)});
        else
            line_of[r] = at[0];
    }
    for (int n : found.unnamed)
        faults.push_back({n + 1, "a row of figures that the benchmark does not measure"});
    return faults;
}

// The figure as a pattern that any figures of its shape match: its words
// as they are, each number as any number.
std::string figure_pattern(const std::string& figure) {
    static const std::regex number(number_syntax);
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    size_t done = 0;
    for (std::sregex_iterator at(figure.begin(), figure.end(), number), end; at != end; ++at) {
        pattern += std::regex_replace(figure.substr(done, size_t(at->position()) - done), special, "\\$&");
        pattern += std::string("(?:") + number_syntax + ")";
        done = size_t(at->position() + at->length());
    }
    return pattern + std::regex_replace(figure.substr(done), special, "\\$&");
}

bool ends_with(const std::string& line, const std::string& end) {
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<figures_fault> figures_faults(const std::string& guide, const std::vector<figure_row>& rows) {
    const std::vector<std::string> lines = lines_of(guide);
    std::vector<int> line_of;
    std::vector<figures_fault> faults = placement_faults(lines, rows, line_of);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (line_of[r] < 0) continue;
        const std::string& line = lines[size_t(line_of[r])];
        const bool same = rows[r].at_end ? ends_with(line, rows[r].figure)
                                         : line.compare(rows[r].label.size(), rows[r].figure.size(), rows[r].figure) == 0;
        if (!same) faults.push_back({line_of[r] + 1, "the benchmark measures \"" + rows[r].figure + "\" here"});
    }
    return faults;
}

std::vector<figures_fault> write_figures(std::string& guide, const std::vector<figure_row>& rows, int& changed) {
    std::vector<std::string> lines = lines_of(guide);
    std::vector<int> line_of;
    std::vector<figures_fault> faults = placement_faults(lines, rows, line_of);
    changed = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (line_of[r] < 0) continue;
        std::string& line = lines[size_t(line_of[r])];
        const figure_row& row = rows[r];
        const size_t from = row.at_end ? 0 : row.label.size();
        const std::regex shape(row.at_end ? figure_pattern(row.figure) + "$" : "^" + figure_pattern(row.figure));
        std::smatch m;
        const std::string rest = line.substr(from);
        if (!std::regex_search(rest, m, shape)) {
            faults.push_back({line_of[r] + 1, "the row \"" + row.label + "\" is not of the shape \"" + row.figure + "\""});
            continue;
        }
        const size_t start = from + size_t(m.position());
        if (line.compare(start, size_t(m.length()), row.figure) != 0) {
            line.replace(start, size_t(m.length()), row.figure);
            ++changed;
        }
    }
    if (!faults.empty()) {
        changed = 0;
        return faults;
    }
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    guide = text;
    return faults;
}
