// What the builder found in the source, by line and column, reported as
// compilers report it.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tools/builder/text_changes.h"
#include "tools/check/findings.h"

// Lines and columns count from 1; a column counts characters, not bytes.
struct source_position {
    int line = 0, column = 0;
    auto operator<=>(const source_position&) const = default;
};

struct diagnostic {
    source_position at;
    severity level;
    std::string message;
};

struct text_changed {
    source_position at;
    text_change kind;
};

struct diagnostics {
    std::vector<diagnostic> found;
    std::vector<text_changed> changes;  // each source character the reading leaves off or shows otherwise

    void changed(source_position at, text_change kind) { changes.push_back({at, kind}); }

    std::set<std::string> told;  // what is told once a source
    int links_left_out = 0, images_left_out = 0;  // addresses the summary counts

    // True the first time what is named: its message is then given.
    bool first_time(const std::string& what) { return told.insert(what).second; }

    void error(source_position at, std::string message) { found.push_back({at, severity::error, std::move(message)}); }
    void warning(source_position at, std::string message) {
        found.push_back({at, severity::warning, std::move(message)});
    }
    int count(severity level) const;
    // SOURCE:LINE:COLUMN: error: MESSAGE, in the order of the source.
    void print(std::ostream& out, const std::string& source_name) const;
};
