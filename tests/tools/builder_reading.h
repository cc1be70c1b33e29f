// The builder's reading of a source in-process, up to the pages' lines
// and before its audit: for tests that read many sources, or look at the
// reading's record of what it changed.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/file_names.h"
#include "tools/builder/markdown.h"
#include "tools/builder/page_layout.h"
#include "tools/builder/source_text.h"
#include "tools/builder/text_audit.h"

struct builder_reading {
    diagnostics found;
    std::vector<source_line> lines;
    library_source library;
    std::vector<marked_text> shown;  // the menus' and pages' text, as the audit takes it
};

// As topicpop-build reads and lays out a source, pages left unpaged.
inline builder_reading read_in_process(const std::string& source) {
    builder_reading r;
    r.lines = read_source(source, r.found);
    if (r.lines.empty()) return r;
    r.library = read_markdown(r.lines, r.found);
    name_files(r.library, r.found);
    add_menu_text(r.library, r.shown);
    auto page = [&](const topic& t) {
        if (!t.file_name.empty() && !t.is_menu()) add_page_text(lay_out_text(t.text, r.found), r.shown);
    };
    for (const auto& t : r.library.topics) {
        page(t);
        for (const auto& sub : t.topics) page(sub);
    }
    return r;
}
