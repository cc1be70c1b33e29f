// Where a page file's pages break, found by TOPICPOP's own page reader over
// the file as it will be written: a block that fits on a page never
// straddles two, no page begins with a blank line, and what the reader
// then shows is what was laid out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/page_layout.h"

struct paged_file {
    std::vector<page_line> lines;  // the file's lines, page breaks included
    std::string bytes;             // as written, CR LF line ends
    bool past_last_page = false;   // text lies beyond page 5
    source_position sixth_page_at; // where that text begins
    size_t rest_block = 0, rest_line = 0;  // and which block and which of its lines it begins with
    int pages = 0;                 // the pages TOPICPOP shows
    std::string fault;             // the reader shows other lines than laid out
    std::string write_error;       // the file could not be written: nothing else holds
};

// The help directory must be mounted and TOPICPOP started; dos_name is
// written at host_path in it, again for each try.
paged_file place_pages(const std::string& dos_name, const std::filesystem::path& host_path,
                       const std::vector<laid_block>& blocks);
