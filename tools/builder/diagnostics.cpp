// What the builder found in the source, reported as compilers report it.
#include "tools/builder/diagnostics.h"

#include <algorithm>

// Counts the collected diagnostics by level and prints them in source order, by line and then
// column.
int diagnostics::count(severity level) const {
    return int(std::count_if(found.begin(), found.end(), [&](const diagnostic& d) { return d.level == level; }));
}

void diagnostics::print(std::ostream& out, const std::string& source_name) const {
    // A copy is sorted, so found keeps the order of discovery; the stable sort keeps that order
    // for messages at the same place.
    std::vector<diagnostic> sorted = found;
    std::stable_sort(sorted.begin(), sorted.end(), [](const diagnostic& a, const diagnostic& b) { return a.at < b.at; });
    for (const auto& d : sorted)
        out << source_name << ':' << d.at.line << ':' << d.at.column << ": "
            << (d.level == severity::error ? "error" : "warning") << ": " << d.message << '\n';
}
