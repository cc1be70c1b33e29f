// Screen access: one way to the video BIOS, one to the text buffer.
#include "screen/screen.h"

#include "platform/platform.h"

screen_state_fields screen_state;

namespace {

constexpr uint16_t mono_display_bits = 0x30;

uint16_t bios_video(uint8_t function, uint8_t al, uint16_t bx, uint16_t cx, uint16_t dx) {
    return video_call({uint16_t(function << 8 | al), bx, cx, dx}).ax;
}

}  // namespace

void select_video_segment() {
    video_segment = (equipment_list() & mono_display_bits) == mono_display_bits ? mono_video_segment
                                                                               : colour_video_segment;
}

cursor_state read_cursor() {
    video_registers r = video_call({0x0300, 0, 0, 0});
    return {r.dx, r.cx};
}

void set_cursor_shape(uint16_t shape) { bios_video(0x01, 0, 0, shape, 0); }

void set_cursor(int row, int column) { set_cursor(uint16_t(row << 8 | column)); }

void set_cursor(uint16_t position) { bios_video(0x02, 0, 0, 0, position); }

uint16_t read_cell() { return bios_video(0x08, 0, 0, 0, 0); }

void write_cell(uint16_t cell) { bios_video(0x09, uint8_t(cell), cell >> 8, 1, 0); }

void tty_char(char character) { bios_video(0x0E, uint8_t(character), 0, 0, 0); }

void put_text(int row, int column, const char* text) {
    // Walked by pointer: a 16-bit index costs a widening at every step.
    const char* end = text;
    while (*end) ++end;
    if (end > text && end[-1] == '\n') --end;
    // Stops at the last cell of the screen; nothing lands outside the buffer.
    for (uint16_t offset = cell_offset(row, column); text < end && offset < text_buffer_bytes; ++text, offset += 2)
        poke_far(video_segment, offset, uint8_t(*text));
}

void clear_region(int top, int left, int bottom, int right) {
    bios_video(0x07, 0, uint16_t(window_attribute << 8), uint16_t(top << 8 | left), uint16_t(bottom << 8 | right));
}

void copy_cells_from_screen(uint8_t* area, int row, int column, uint16_t bytes) {
    copy_from_far(area, video_segment, cell_offset(row, column), bytes);
}

void copy_cells_to_screen(int row, int column, const uint8_t* area, uint16_t bytes) {
    copy_to_far(video_segment, cell_offset(row, column), area, bytes);
}
