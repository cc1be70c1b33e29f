// The pop-up window: save, clear, frame and banner on open; restore on close.
#include "screen/window.h"

#include "resident/resident_block.h"
#include "screen/banner.h"
#include "screen/screen.h"

window_fields window;

namespace {

constexpr char top_left_corner = char(0xC9);
constexpr char top_right_corner = char(0xBB);
constexpr char bottom_left_corner = char(0xC8);
constexpr char bottom_right_corner = char(0xBC);
constexpr char horizontal_line = char(0xCD);
constexpr char vertical_line = char(0xBA);
// In the order they are drawn: the left column's two, then the right's.
constexpr char corners[] = {top_left_corner, bottom_left_corner, top_right_corner, bottom_right_corner};
constexpr int banner_indent = 6;
constexpr uint16_t hidden_cursor_shape = 0x2000;

[[gnu::noinline]] void tty_at(int row, int column, char character) {
    set_cursor(row, column);
    tty_char(character);
}

// The window's cells, row by row, into the save area while it opens and
// back while it closes; window_open, still as it was, tells which.
void move_window_cells() {
    uint16_t row_bytes = uint16_t((window.right - window.left + 1) * 2);
    uint8_t* saved = window.save;
    for (uint16_t row = window.top; row <= window.bottom; ++row, saved += row_bytes) {
        uint16_t offset = cell_offset(row, window.left);
        if (window.open)
            copy_cells_to_screen(offset, saved, row_bytes);
        else
            copy_cells_from_screen(saved, offset, row_bytes);
    }
}

}  // namespace

void open_window(int top, int left, int bottom, int right) {
    if (window.open) return;
    int width = right - left + 1, height = bottom - top + 1;
    // A rectangle the save area cannot hold would be lost on close.
    if (top < 0 || left < 0 || bottom >= screen_row_count || right >= screen_column_count || width < 1 ||
        height < 1 || width * height * 2 > window_save_bytes)
        return;
    window.cursor = uint16_t(read_cursor());
    window.top = uint16_t(top);
    window.left = uint16_t(left);
    window.bottom = uint16_t(bottom);
    window.right = uint16_t(right);
    move_window_cells();
    clear_region(top, left, bottom, right);
    draw_box(top, left, bottom, right);
    put_text(bottom, left + banner_indent, product_banner);
    window.open = true;
}

void draw_box(int top, int left, int bottom, int right) {
    // Kept a loop: four calls with their arguments cost more than the table.
#pragma GCC unroll 1
    for (int i = 0; i < 4; ++i) tty_at(i & 1 ? bottom : top, i < 2 ? left : right, corners[i]);
    for (int i = 0; i < 2; ++i) draw_hline_between(i ? bottom : top, left, right);
    for (int i = 0; i < 2; ++i) draw_vline(i ? right : left, top + 1, bottom - 1);
}

[[gnu::noinline]] void draw_hline_between(int row, int left, int right) {
    if (right - left < 2) return;
    set_cursor(row, left + 1);
    for (int column = left + 1; column < right; ++column) tty_char(horizontal_line);
}

[[gnu::noinline]] void draw_vline(int column, int first, int last) {
    for (int row = first; row <= last; ++row) tty_at(row, column, vertical_line);
}

void close_window() {
    if (!window.open) return;
    set_cursor(window.top, window.left);
    move_window_cells();
    set_cursor(window.cursor);
    window.open = false;
}

void hide_cursor() {
    uint32_t cursor = read_cursor();
    resident_block.saved_cursor_position = uint16_t(cursor);
    resident_block.saved_cursor_shape = uint16_t(cursor >> 16);
    set_cursor_shape(hidden_cursor_shape);
}

void restore_cursor() {
    set_cursor_shape(resident_block.saved_cursor_shape);
    set_cursor(resident_block.saved_cursor_position);
}
