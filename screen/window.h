// The one framed pop-up window: saves the cells and cursor under it, draws
// the frame and banner, and gives everything back when it closes.
#pragma once

#include <cstdint>

// The largest window the browser opens: rows 1..14, columns 2..78.
constexpr uint16_t window_save_bytes = 14 * 77 * 2;

// The open window.
struct window_fields {
    bool open = false;
    uint16_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t cursor = 0;  // row high, column low
    uint8_t save[window_save_bytes] = {};
};
extern window_fields window;

// Opens unless a window is open; a rectangle whose cells do not fit the save
// area is refused and nothing changes.
void open_window(int top, int left, int bottom, int right);
void close_window();
// The double line on a row from column left + 1 to column right - 1: the
// frame passes its corners' columns as it has them.
void draw_hline_between(int row, int left, int right);
inline void draw_hline(int row, int first, int last) { draw_hline_between(row, first - 1, last + 1); }
void draw_vline(int column, int first, int last);
void draw_box(int top, int left, int bottom, int right);
// Bracket the whole pop-up; the two words live in the resident block.
void hide_cursor();
void restore_cursor();
