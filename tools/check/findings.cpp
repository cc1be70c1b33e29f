// What the checker found, by file and line, and its compiler-style report.
#include "tools/check/findings.h"

#include <algorithm>

#include "tools/common/printable.h"

// try_emplace stores files.size() as the index only for a new name, and the push_back then fills
// that very place. The reference holds only until the next new file, which may move the vector.
file_findings& findings::file_named(const std::string& shown_name) {
    auto [at, is_new] = place.try_emplace(shown_name, files.size());
    if (is_new) files.push_back(file_findings{shown_name, {}});
    return files[at->second];
}

void findings::start_file(const std::string& shown_name) { file_named(shown_name); }

void findings::add(const std::string& shown_name, int line, severity level, std::string message, std::string hint) {
    file_named(shown_name).found.push_back({line, level, std::move(message), std::move(hint)});
}

int findings::count(severity level) const {
    int n = 0;
    for (const auto& f : files)
        for (const auto& one : f.found) n += one.level == level;
    return n;
}

void findings::print(std::ostream& out) const {
    for (const auto& f : files) {
        std::vector<finding> sorted = f.found;
        std::stable_sort(sorted.begin(), sorted.end(), [](const finding& a, const finding& b) { return a.line < b.line; });
        for (const auto& one : sorted)
            out << printable(f.shown_name) << ':' << one.line << ": " << (one.level == severity::error ? "error" : "warning")
                << ": " << one.message << (one.hint.empty() ? "" : "; ") << one.hint << '\n';
    }
}
