// The builder's reading of a source in-process, up to the pages' lines
// and before its audit: for tests that read many sources, or look at the
// reading's record of what it changed.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/file_names.h"
#include "tools/builder/markdown.h"
#include "tools/builder/outline.h"
#include "tools/builder/page_layout.h"
#include "tools/builder/source_text.h"
#include "tools/builder/text_audit.h"

struct builder_reading {
    diagnostics found;
    std::vector<source_line> lines;
    library_source library;
    std::vector<marked_text> shown;  // the menus' and pages' text, as the audit takes it
};

// As topicpop-build reads and lays out a source, pages left unpaged: each
// topic's text is one page file however long.
inline builder_reading read_in_process(const std::string& source) {
    builder_reading r;
    r.lines = read_source(source, r.found);
    if (r.lines.empty()) return r;
    section document = read_markdown(r.lines, r.found);
    page_text unpaged = [](const std::vector<laid_block>& blocks) {
        paged_file file;
        for (const auto& b : blocks) file.lines.insert(file.lines.end(), b.lines.begin(), b.lines.end());
        file.pages = 1;
        return file;
    };
    std::string problem;
    fit_outline(document, unpaged, r.library, r.found, problem);
    name_files(r.library, r.found);
    r.shown = shown_text(r.library);
    return r;
}
