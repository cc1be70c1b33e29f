// What the checker found, by file and line, and its compiler-style report.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

enum class severity { error, warning };

struct finding {
    int line;
    severity level;
    std::string message;  // what TOPICPOP will do
    std::string hint;     // how to mend it
};

// The findings of one file, under the name the report gives it.
struct file_findings {
    std::string shown_name;
    std::vector<finding> found;
};

struct findings {
    std::vector<file_findings> files;  // in the order the walk came to them

    // A file's place in the report, before anything is found in it.
    void start_file(const std::string& shown_name);
    void add(const std::string& shown_name, int line, severity level, std::string message, std::string hint = {});
    int count(severity level) const;
    // FILE:LINE: error: MESSAGE; HINT, each file's findings by line.
    void print(std::ostream& out) const;

private:
    std::map<std::string, size_t> place;  // each file's index in files, so a finding costs no search
    file_findings& file_named(const std::string& shown_name);
};
