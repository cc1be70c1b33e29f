// The one framed pop-up window: saves the cells and cursor under it, draws
// the frame and banner, and gives everything back when it closes.
#pragma once

#include <cstdint>

// The largest window the browser opens: rows 1..14, columns 2..78.
constexpr uint16_t window_save_bytes = 14 * 77 * 2;

// The open window: one object, so that the host tests start again from the load state in one
// assignment; the names below are its fields.
struct window_state_fields {
    bool window_open = false;
    uint16_t window_top = 0, window_left = 0, window_bottom = 0, window_right = 0;
    uint16_t window_cursor = 0;  // row high, column low
    uint8_t window_save[window_save_bytes] = {};
};
extern window_state_fields window_state;
inline constexpr auto& window_open = window_state.window_open;
inline constexpr auto& window_top = window_state.window_top;
inline constexpr auto& window_left = window_state.window_left;
inline constexpr auto& window_bottom = window_state.window_bottom;
inline constexpr auto& window_right = window_state.window_right;
inline constexpr auto& window_cursor = window_state.window_cursor;
inline constexpr auto& window_save = window_state.window_save;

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
