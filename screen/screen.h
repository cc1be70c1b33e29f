// The 80x25 text screen of display page 0: the cursor, cells and rectangles
// through the video BIOS, text straight into the text buffer.
#pragma once

#include <cstdint>

constexpr int screen_row_count = 25;
constexpr int screen_column_count = 80;
constexpr uint16_t text_buffer_bytes = screen_row_count * screen_column_count * 2;
constexpr uint16_t colour_video_segment = 0xB800;
constexpr uint16_t mono_video_segment = 0xB000;
constexpr uint8_t window_attribute = 0x2F;  // bright white on green

// What the screen layer keeps between pop-ups.
struct screen_fields {
    // The text buffer that direct writes and window copies address; 0 until
    // the first select_video_segment.
    uint16_t video_segment = 0;
};
extern screen_fields screen;

// A cell's byte offset in the text buffer.
constexpr uint16_t cell_offset(int row, int column) { return uint16_t(row * screen_column_count * 2 + column * 2); }
// A cell as the cursor services take it: row in the high byte, column in the low.
constexpr unsigned screen_position(int row, int column) { return unsigned(row << 8 | column); }

void select_video_segment();
// The cursor of page 0 as the BIOS reports it: the position (row high, column
// low) in the low word, the shape (start line high, end line low) in the high.
uint32_t read_cursor();
void set_cursor_shape(unsigned shape);
void set_cursor(unsigned position);
void set_cursor(int row, int column);
uint16_t read_cell();  // attribute high, character low
void write_cell(uint16_t cell);
void tty_char(char character);
// Text into the character bytes from a cell's offset in the text buffer on.
void put_text_at(unsigned offset, const char* text);
inline void put_text(int row, int column, const char* text) { put_text_at(cell_offset(row, column), text); }
void clear_rectangle(unsigned top_left, unsigned bottom_right);
inline void clear_region(int top, int left, int bottom, int right) {
    clear_rectangle(screen_position(top, left), screen_position(bottom, right));
}
// A run of cells, characters and attributes together, between the text
// buffer and a save area.
void copy_cells_from_screen(uint8_t* area, uint16_t offset, uint16_t bytes);
void copy_cells_to_screen(uint16_t offset, const uint8_t* area, uint16_t bytes);
