// Page files: ten lines a page, five pages, each page read again from the
// file through the remembered offset of its start.
#include "helpfiles/page_file.h"

#include <cstring>

#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "platform/platform.h"

paging_fields paging;

namespace {

static_assert(page_line_count <= display_line_count);
static_assert(page_line_width < display_line_size);
// The end marker of a last page 5 lands in the last entry.
static_assert(last_page + 2 == page_start_count - 1);

// Turns one page forward (step 1) or back (step -1) in the file just
// opened: reads the page into display_lines and closes the file. Forward
// honours ".end" and looks one line ahead for the start of the page behind
// it; back shows ".end" as text, so a page that held it reads on into the
// next one.
[[gnu::noinline]] void read_page(int step) {
    bool forward = step > 0;
    paging.page_number = int16_t(paging.page_number + step);
    dos_move_file_pointer(line_reader.open_handle, dos_from_start, paging.page_starts[paging.page_number - 1]);
    char buffer[page_line_limit + 2];
    char* shown = menu_tables.display_lines[0];
    for (;;) {
        shown[0] = '\0';
        // A line that read_line brings is buffer itself.
        if (!read_line(buffer, page_line_limit)) break;
        if (begins_with(buffer, page_break)) {
            if (shown != menu_tables.display_lines[0]) break;
            continue;  // page breaks where a page begins make no empty page
        }
        if (forward && begins_with(buffer, end_line)) break;
        expand_tabs(shown, buffer, page_line_width);
        shown += display_line_size;
        if (shown == menu_tables.display_lines[page_line_count - 1] + display_line_size) break;
    }
    if (forward) {
        int32_t next_start = logical_tell(line_reader.open_handle);
        int32_t* reached = &paging.page_starts[paging.page_number];
        // A position that DOS would not tell ends the file here: stored, it
        // would read as the end marker.
        if (next_start == page_end_marker || !read_line(buffer, page_line_limit)) {
            next_start = 0;
            reached[1] = 0;
            reached[2] = page_end_marker;
        }
        reached[0] = next_start;
    }
    menu_tables.screen_valid = false;
    dos_close_file(line_reader.open_handle);
}

// The page number moves only once the file is open, so a failed open
// leaves it. The open comes before read_page's line buffer is on the
// stack: under it, a failed open's error box was the pop-up's deepest use
// of the stack, by 48 bytes. Not inlined: size: -9 bytes against a copy in
// each of its two callers (g++ 12, -Oz -flto).
[[gnu::noinline]] void turn_page(const char* name, int step) {
    open_help_file(name);
    read_page(step);
}

}  // namespace

void start_page_file(const char* name) {
    paging = {};  // no page shown, every start cleared
    next_page(name);
}

void next_page(const char* name) {
    if (has_next_page()) turn_page(name, 1);
}

void previous_page(const char* name) {
    if (has_previous_page()) turn_page(name, -1);
}

bool has_next_page() {
    bool line_follows = line_follows_page();
    return paging.page_number < last_page && line_follows;
}

// Page 0 (no page shown yet) has no previous page either.
bool has_previous_page() { return paging.page_number > 1; }
