// A help library built from its Markdown source: read, laid out and paged
// by TOPICPOP's own readers in a folder of its own, checked by the
// checker's walk, and only then written to the author's folder.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

constexpr int status_built = 0, status_errors = 1, status_usage = 2;

struct build_request {
    std::filesystem::path source;
    std::string source_name;  // as the messages name it
    std::filesystem::path folder;
    bool force = false;          // write beside files the build does not write
    bool discard_edits = false;  // write over hand edits, and over a library built from another source
};

// Prints the messages and the summary to out; returns the exit status.
int build_library(const build_request& request, std::ostream& out, std::ostream& err);
