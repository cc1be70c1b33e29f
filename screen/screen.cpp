// Screen access: one way to the video BIOS, one to the text buffer.
#include "screen/screen.h"

#include "platform/platform.h"

screen_fields screen;

namespace {

constexpr uint8_t mono_text_mode = 7;

// The services, by the number in AH.
constexpr uint8_t cursor_shape_service = 0x01, set_cursor_service = 0x02, read_cursor_service = 0x03,
                  scroll_down_service = 0x07, read_cell_service = 0x08, write_cell_service = 0x09,
                  teletype_service = 0x0E;

// A register from its two bytes, and BX and AX as one argument.
constexpr uint16_t high_low(uint8_t high, uint8_t low) { return uint16_t(high << 8 | low); }
constexpr uint32_t bx_ax(uint16_t bh_bl, uint16_t ah_al) { return uint32_t(bh_bl) << 16 | ah_al; }

// The one call of the services. Three arguments, so that no caller loads
// more than three registers, taken in the order the compiler passes them
// (EAX, EDX, ECX), so that none moves on the way; bios_video gives them in
// register order. It returns CX high and DX low, as reading the cursor gives
// them; reading a cell, which needs AX back, calls the platform itself.
[[gnu::noinline]] uint32_t video_service(uint32_t bx_ax, unsigned dx, unsigned cx) {
    video_registers r = video_call({uint16_t(bx_ax), uint16_t(bx_ax >> 16), uint16_t(cx), uint16_t(dx)});
    return uint32_t(r.cx) << 16 | r.dx;
}

inline uint32_t bios_video(uint32_t bx_ax, unsigned cx, unsigned dx) { return video_service(bx_ax, dx, cx); }

}  // namespace

void select_video_segment() {
    screen.video_segment = video_mode() == mono_text_mode ? mono_video_segment : colour_video_segment;
}

[[gnu::noinline]] uint32_t read_cursor() { return bios_video(bx_ax(0, high_low(read_cursor_service, 0)), 0, 0); }

[[gnu::noinline]] void set_cursor_shape(unsigned shape) {
    bios_video(bx_ax(0, high_low(cursor_shape_service, 0)), shape, 0);
}

[[gnu::noinline]] void set_cursor(unsigned position) {
    bios_video(bx_ax(0, high_low(set_cursor_service, 0)), 0, position);
}

[[gnu::noinline]] void set_cursor(int row, int column) { set_cursor(screen_position(row, column)); }

uint16_t read_cell() { return video_call({high_low(read_cell_service, 0), 0, 0, 0}).ax; }

// The attribute in BL, the character in AL, one cell: CX = 1.
void write_cell(uint16_t cell) {
    bios_video(bx_ax(high_low(0, uint8_t(cell >> 8)), high_low(write_cell_service, uint8_t(cell))), 1, 0);
}

[[gnu::noinline]] void tty_char(char character) {
    bios_video(bx_ax(0, high_low(teletype_service, uint8_t(character))), 0, 0);
}

void put_text_at(unsigned offset, const char* text) {
    // Stops at the last cell of the screen; nothing lands outside the buffer.
    for (; offset < text_buffer_bytes; offset += 2) {
        char character = *text++;
        // One line feed ends the text when nothing follows it.
        if (!character || (character == '\n' && !*text)) return;
        poke_far(screen.video_segment, uint16_t(offset), uint8_t(character));
    }
}

// The attribute in BH; AL = 0 lines, which blanks the whole rectangle.
[[gnu::noinline]] void clear_rectangle(unsigned top_left, unsigned bottom_right) {
    bios_video(bx_ax(high_low(window_attribute, 0), high_low(scroll_down_service, 0)), top_left, bottom_right);
}

void copy_cells_from_screen(uint8_t* area, uint16_t offset, uint16_t bytes) {
    copy_from_far(area, screen.video_segment, offset, bytes);
}

void copy_cells_to_screen(uint16_t offset, const uint8_t* area, uint16_t bytes) {
    copy_to_far(screen.video_segment, offset, area, bytes);
}
