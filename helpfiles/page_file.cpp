// Page files: ten lines a page, five pages, each page read again from the
// file through the remembered offset of its start.
#include "helpfiles/page_file.h"

#include <cstring>

#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "platform/platform.h"

paging_state_fields paging_state;

namespace {

static_assert(page_line_count <= display_line_count);
static_assert(page_line_width < display_line_size);
// The end marker of a last page 5 lands in the last entry.
static_assert(last_page + 2 == page_start_count - 1);

constexpr char page_break[] = ".pg";
constexpr char end_line[] = ".end";

bool begins_with(const char* line, const char* tag, uint16_t tag_length) {
    return strncmp(line, tag, tag_length) == 0;
}

// Reads one page from where the file stands into display_lines. Paging
// forward honours ".end"; paging back shows it as text, so a page that held
// it reads on into the next one.
void read_page(uint16_t handle, bool end_line_ends_page) {
    char buffer[page_line_limit + 2];
    int i = 0;
    while (i < page_line_count) {
        display_lines[i][0] = '\0';
        char* line = read_line(buffer, page_line_limit, handle);
        if (!line) return;
        if (begins_with(line, page_break, sizeof page_break - 1)) {
            if (i > 0) return;
            continue;  // page breaks where a page begins make no empty page
        }
        if (end_line_ends_page && begins_with(line, end_line, sizeof end_line - 1)) return;
        expand_tabs(display_lines[i], line, page_line_width);
        ++i;
    }
}

}  // namespace

void start_page_file(const char* name) {
    for (int32_t& start : page_starts) start = 0;
    page_number = 0;
    next_page(name);
}

void next_page(const char* name) {
    if (!has_next_page()) return;
    uint16_t handle = open_help_file(name);
    dos_seek(handle, page_starts[page_number], dos_from_start);
    read_page(handle, true);
    int32_t next_start = logical_tell(handle);
    int16_t reached = int16_t(page_number + 1);
    page_number = reached;
    char look_ahead[page_line_limit + 2];
    // A position that DOS would not tell ends the file here: stored, it
    // would read as the end marker.
    if (next_start != page_end_marker && read_line(look_ahead, page_line_limit, handle)) {
        page_starts[reached] = next_start;
    } else {
        page_starts[reached] = 0;
        page_starts[reached + 1] = 0;
        page_starts[reached + 2] = page_end_marker;
    }
    screen_valid = 0;
    dos_close(handle);
}

void previous_page(const char* name) {
    if (!has_previous_page()) return;
    uint16_t handle = open_help_file(name);
    page_number = int16_t(page_number - 1);
    dos_seek(handle, page_starts[page_number - 1], dos_from_start);
    read_page(handle, false);
    screen_valid = 0;
    dos_close(handle);
}

bool has_next_page() { return page_number < last_page && page_starts[page_number + 2] != page_end_marker; }

// Page 0 (no page shown yet) has no previous page either.
bool has_previous_page() { return page_number > 1; }
