// The error box for a help file that cannot be opened, and the jump back to
// the browser's recovery point.
#include "browser/open_failure.h"

#include <cstring>

#include "browser/key_input.h"
#include "helpfiles/help_path.h"
#include "screen/screen.h"
#include "screen/window.h"

recovery_point_buffer recovery_point;

namespace {

constexpr int box_top = 8, box_left = 11, box_bottom = 14, box_right = 69;
constexpr int first_line_row = 9, path_row = 11;
// The first line starts where the last one does.
constexpr int line_column = strike_key_column, path_column = 19;
// Columns from the path's start to the frame; a longer path would run over
// the frame onto cells that closing the window does not restore.
constexpr uint16_t path_room = box_right - path_column;
constexpr char shortened_mark[] = "...";

// A path that would reach the frame shows the mark, then as much of its end
// as fits.
void put_path() {
    size_t length = strlen(help_files.help_path);
    const char* shown = help_files.help_path;
    uint16_t offset = cell_offset(path_row, path_column);
    if (length > path_room) {
        constexpr uint16_t mark_length = sizeof shortened_mark - 1;
        put_text_at(offset, shortened_mark);
        shown += length - (path_room - mark_length);
        offset += cell_offset(0, mark_length);
    }
    put_text_at(offset, shown);
}

}  // namespace

void report_open_failure() {
    open_window(box_top, box_left, box_bottom, box_right);
    put_text(first_line_row, line_column, "ERROR - Can't open file:");
    put_path();
    put_text(strike_key_row, strike_key_column, strike_any_key);
    wait_key();
    close_window();
    __builtin_longjmp(recovery_point, 1);
}
