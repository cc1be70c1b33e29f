// Page files: ten lines a page, five pages, the start of each page reached
// remembered.
#pragma once

#include <cstdint>

constexpr int page_line_count = 10;
constexpr int16_t last_page = 5;
constexpr int page_start_count = 8;
constexpr int32_t page_end_marker = -1;
constexpr uint16_t page_line_limit = 98;
constexpr uint16_t page_line_width = 70;
// A line that begins with page_break ends a page; one that begins with
// end_line ends it when paging forward. The tools keep text lines from
// beginning so.
inline constexpr char page_break[] = ".pg";
inline constexpr char end_line[] = ".end";

// Where the paging of the file shown stands.
struct paging_fields {
    int16_t page_number = 0;
    int32_t page_starts[page_start_count] = {};
};
extern paging_fields paging;

void start_page_file(const char* name);
void next_page(const char* name);
void previous_page(const char* name);
bool has_next_page();
// Whether the look-ahead of the page shown found a line behind it: also
// behind page 5, which TOPICPOP never pages past.
inline bool line_follows_page() {
    // Where the end marker goes when the page shown is the last; page 5
    // still names an entry of the table.
    return paging.page_starts[paging.page_number + 2] != page_end_marker;
}
bool has_previous_page();
