// A page file paged through by TOPICPOP's own page reader, as far as
// TOPICPOP pages: what each page shows and where each next page starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct page_reading {
    std::vector<std::vector<std::string>> pages;  // each page's lines as shown, without line ends
    // Where the page behind each page starts, for the pages that have one:
    // five entries when text lies beyond the last page TOPICPOP shows.
    std::vector<int32_t> next_starts;
    bool opened = true;
};

// The help directory must be mounted and TOPICPOP started.
page_reading read_pages(const std::string& dos_name);
