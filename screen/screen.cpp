// Screen access: one way to the video BIOS, one to the text buffer.
#include "screen/screen.h"

#include "platform/platform.h"

screen_state_fields screen_state;

namespace {

constexpr uint8_t mono_text_mode = 7;

// The one call of the services: AX with BX in its high word, then DX and CX,
// so that each caller loads three registers at most. It gives back what
// reading the cursor returns, CX high and DX low; reading a cell, which
// returns AX, is no caller of it.
uint32_t bios_video(uint32_t bx_ax, unsigned dx, unsigned cx) {
    video_registers r = video_call({uint16_t(bx_ax), uint16_t(bx_ax >> 16), uint16_t(cx), uint16_t(dx)});
    return uint32_t(r.cx) << 16 | r.dx;
}

}  // namespace

void select_video_segment() {
    video_segment = video_mode() == mono_text_mode ? mono_video_segment : colour_video_segment;
}

[[gnu::noinline]] uint32_t read_cursor() { return bios_video(0x0300, 0, 0); }

[[gnu::noinline]] void set_cursor_shape(unsigned shape) { bios_video(0x0100, 0, shape); }

[[gnu::noinline]] void set_cursor(unsigned position) { bios_video(0x0200, position, 0); }

[[gnu::noinline]] void set_cursor(int row, int column) { set_cursor(screen_position(row, column)); }

uint16_t read_cell() { return video_call({0x0800, 0, 0, 0}).ax; }

void write_cell(uint16_t cell) { bios_video(uint32_t(cell >> 8) << 16 | 0x0900 | uint8_t(cell), 0, 1); }

[[gnu::noinline]] void tty_char(char character) { bios_video(0x0E00 | uint8_t(character), 0, 0); }

void put_text_at(unsigned offset, const char* text) {
    // Stops at the last cell of the screen; nothing lands outside the buffer.
    for (; offset < text_buffer_bytes; offset += 2) {
        char character = *text++;
        // One line feed ends the text when nothing follows it.
        if (!character || (character == '\n' && !*text)) return;
        poke_far(video_segment, uint16_t(offset), uint8_t(character));
    }
}

[[gnu::noinline]] void clear_rectangle(unsigned top_left, unsigned bottom_right) {
    bios_video(uint32_t(window_attribute) << 24 | 0x0700, bottom_right, top_left);
}

void copy_cells_from_screen(uint8_t* area, uint16_t offset, uint16_t bytes) {
    copy_from_far(area, video_segment, offset, bytes);
}

void copy_cells_to_screen(uint16_t offset, const uint8_t* area, uint16_t bytes) {
    copy_to_far(video_segment, offset, area, bytes);
}
