// The one framed pop-up window: saves the cells and cursor under it, draws
// the frame and banner, and gives everything back when it closes.
#pragma once

#include <cstdint>

// The largest window the browser opens: rows 1..14, columns 2..78.
constexpr uint16_t window_save_bytes = 14 * 77 * 2;

extern uint16_t window_open;
extern uint16_t window_top, window_left, window_bottom, window_right;
extern uint16_t window_cursor;  // row high, column low
extern uint8_t window_save[window_save_bytes];

// Opens unless a window is open; a rectangle whose cells do not fit the save
// area is refused and nothing changes.
void open_window(int top, int left, int bottom, int right);
void close_window();
void draw_hline(int row, int first, int last);
void draw_vline(int column, int first, int last);
void draw_box(int top, int left, int bottom, int right);
void save_region(uint8_t* area, int top, int left, int bottom, int right);
// Bracket the whole pop-up; the two words live in the resident block.
void hide_cursor();
void restore_cursor();
