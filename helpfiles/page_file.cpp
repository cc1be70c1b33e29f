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

// Which way read_page goes; a word, which passes cheaper than a bool.
constexpr uint16_t paging_forward = 1;
constexpr uint16_t paging_back = 0;

constexpr char page_break[] = ".pg";
constexpr char end_line[] = ".end";

// Reads one page from the given start entry of page_starts into
// display_lines and closes the file. Paging forward honours ".end" and
// looks one line ahead: it gives the start of the next page, or
// page_end_marker when no line follows or DOS would not tell the position.
// Paging back shows ".end" as text, so a page that held it reads on into
// the next one.
int32_t read_page(const char* name, uint16_t forward) {
    uint16_t handle = open_help_file(name);
    // Forward, the page behind the one shown; back, the one before it.
    dos_seek(handle, page_starts[forward ? page_number : page_number - 2], dos_from_start);
    char buffer[page_line_limit + 2];
    char* shown = display_lines[0];
    for (;;) {
        shown[0] = '\0';
        char* line = read_line(buffer, page_line_limit, handle);
        if (!line) break;
        if (begins_with(line, page_break)) {
            if (shown != display_lines[0]) break;
            continue;  // page breaks where a page begins make no empty page
        }
        if (forward && begins_with(line, end_line)) break;
        expand_tabs(shown, line, page_line_width);
        shown += display_line_size;
        if (shown == display_lines[page_line_count - 1] + display_line_size) break;
    }
    int32_t next_start = page_end_marker;
    if (forward) {
        next_start = logical_tell(handle);
        // A position that DOS would not tell ends the file here: stored, it
        // would read as the end marker.
        if (next_start != page_end_marker && !read_line(buffer, page_line_limit, handle))
            next_start = page_end_marker;
    }
    screen_valid = 0;
    dos_close(handle);
    return next_start;
}

}  // namespace

void start_page_file(const char* name) {
    paging_state = {};  // no page shown, every start cleared
    next_page(name);
}

void next_page(const char* name) {
    if (!has_next_page()) return;
    int32_t next_start = read_page(name, paging_forward);
    int32_t* reached = &page_starts[++page_number];
    if (next_start != page_end_marker) {
        reached[0] = next_start;
    } else {
        reached[0] = 0;
        reached[1] = 0;
        reached[2] = page_end_marker;
    }
}

void previous_page(const char* name) {
    if (!has_previous_page()) return;
    read_page(name, paging_back);
    page_number = int16_t(page_number - 1);
}

bool has_next_page() { return page_number < last_page && page_starts[page_number + 2] != page_end_marker; }

// Page 0 (no page shown yet) has no previous page either.
bool has_previous_page() { return page_number > 1; }
