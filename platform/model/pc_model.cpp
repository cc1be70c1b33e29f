// The PC model's memory, video BIOS, equipment list, keyboard BIOS and idle
// interrupt.
#include "pc_model.h"

#include <algorithm>

// Registers go in and answers come back through pc_registers, while text, attributes and the BIOS
// data live in the emulated memory array. The video services turn a page, row and column into a
// linear address through text_segment and cell_address, so the mode, the equipment word and the
// active page must be right before a cell is touched. The shown page's cursor is held apart from
// the others', and select_page swaps them. Keys pass through one bounded queue that type_key fills
// and keyboard_service drains, and idle_interrupt watches that queue to end a run that has no keys
// left.
pc_model::pc_model() { reset(); }

// Assigning only the base part restores the state, hooks such as on_idle included, and leaves
// pc_model's own members alone. It comes before fill_screen, which finds the text buffer from the
// restored mode and equipment.
void pc_model::reset() {
    static_cast<pc_state&>(*this) = pc_state{};
    memory.fill(0);
    fill_screen(' ', 0x07);
}

uint16_t pc_model::read16(uint32_t address) const {
    return uint16_t(read8(address) | (read8(address + 1) << 8));
}

void pc_model::write16(uint32_t address, uint16_t v) {
    write8(address, v & 0xFF);
    write8(address + 1, v >> 8);
}

// The offset wraps at 64 KB within the segment, as a real-mode pointer does. Without a zero byte
// the string ends after limit characters.
std::string pc_model::read_string(uint16_t segment, uint16_t offset, size_t limit) const {
    std::string s;
    for (size_t i = 0; i < limit; ++i) {
        uint8_t c = read8(linear(segment, uint16_t(offset + i)));
        if (c == 0) break;
        s.push_back(char(c));
    }
    return s;
}

uint16_t pc_model::vector_offset(uint8_t n) const { return read16(n * 4u); }
uint16_t pc_model::vector_segment(uint8_t n) const { return read16(n * 4u + 2); }
// Each vector takes four bytes, offset first: vector 21h has its offset at 84h and its segment at
// 86h.
void pc_model::set_vector(uint8_t n, uint16_t segment, uint16_t offset) {
    write16(n * 4u, offset);
    write16(n * 4u + 2, segment);
}

namespace {

bool mono_adapter(uint16_t equipment) { return (equipment & 0x30) == 0x30; }
bool text_mode(uint8_t mode) { return mode == 2 || mode == 3 || mode == 7; }

}  // namespace

uint16_t pc_model::text_segment() const {
    return mono_adapter(equipment) || video_mode == 7 ? mono_text_segment : colour_text_segment;
}

void pc_model::select_page(uint8_t page) {
    if (page >= text_page_count || !text_mode(video_mode) || (page && mono_adapter(equipment))) return;
    // Saved before the load, so selecting the page already shown leaves its cursor as it was.
    page_cursors[active_page] = cursor_position;
    cursor_position = page_cursors[page];
    active_page = page;
    write8(bda_active_page, page);
    write16(bda_page_start, uint16_t(page * text_page_bytes));
}

// Two bytes a cell, character then attribute: page 1, row 2, column 5 on a colour adapter is
// B8000h + 1000h + 165 * 2 = B914Ah.
uint32_t pc_model::cell_address(uint8_t page, int row, int column) const {
    return linear(text_segment(), uint16_t(page % text_page_count * text_page_bytes)) +
           uint32_t(row * screen_columns + column) * 2;
}

uint16_t& pc_model::cursor_of(uint8_t page) {
    return page == active_page ? cursor_position : page_cursors[page % text_page_count];
}

uint8_t pc_model::char_at(int row, int column) const { return read8(cell_address(row, column)); }
uint8_t pc_model::attr_at(int row, int column) const { return read8(cell_address(row, column) + 1); }

void pc_model::set_cell(int row, int column, uint8_t character, uint8_t attribute) {
    write8(cell_address(row, column), character);
    write8(cell_address(row, column) + 1, attribute);
}

std::string pc_model::row_text(int row, int first, int last) const {
    std::string s;
    for (int c = first; c <= last; ++c) s.push_back(char(char_at(row, c)));
    return s;
}

void pc_model::fill_screen(uint8_t character, uint8_t attribute) {
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) set_cell(r, c, character, attribute);
}

void pc_model::scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute, bool down) {
    bottom = std::min(bottom, screen_rows - 1);
    right = std::min(right, screen_columns - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    // With lines equal to the height, every source row falls outside the window, so the loop below
    // blanks all of it.
    if (lines <= 0 || lines >= height) lines = height;
    // Rows in the order that reads each before it is overwritten.
    for (int i = 0; i < height; ++i) {
        int row = down ? bottom - i : top + i;
        int from = down ? row - lines : row + lines;
        // Scrolling rows 0 to 24 up by one copies row 1 to row 0 and so on; row 24 would come from
        // row 25, so it is blanked.
        bool inside = from >= top && from <= bottom;
        for (int c = left; c <= right; ++c)
            if (inside)
                set_cell(row, c, char_at(from, c), attr_at(from, c));
            else
                set_cell(row, c, ' ', attribute);
    }
    ++screen_writes;
}

void pc_model::teletype(uint8_t character) {
    int row = cursor_row(), column = cursor_column();
    switch (character) {
    case 0x07: return;  // the bell shows nothing
    case 0x08: if (column > 0) --column; break;
    case 0x0D: column = 0; break;
    case 0x0A: ++row; break;
    default:
        // Only the character is stored; the cell keeps its attribute.
        write8(cell_address(row, column), character);
        ++screen_writes;
        if (++column == screen_columns) { column = 0; ++row; }
    }
    // Reached by a line feed on the bottom row or by a character in its last column, which has
    // already set column to 0.
    if (row == screen_rows) {
        // The new bottom row takes the attribute under the cursor, as the IBM BIOS does.
        scroll(0, 0, screen_rows - 1, screen_columns - 1, 1, attr_at(screen_rows - 1, column), false);
        row = screen_rows - 1;
    }
    cursor_position = uint16_t((row << 8) | column);
}

void pc_model::video_service(pc_registers& r) {
    switch (r.ah()) {
    case 0x00:  // set mode: page 0 shown, every page's cursor home
        video_mode = r.al() & 0x7F;
        active_page = 0;
        page_cursors = {};
        write8(bda_active_page, 0);
        write16(bda_page_start, 0);
        if (text_mode(video_mode)) {
            // Bit 7 of AL asks for the mode without clearing the screen. The fill relies on the
            // mode and page 0 set above.
            if (!(r.al() & 0x80)) fill_screen(' ', 0x07);
            cursor_position = 0;
            cursor_shape = 0x0607;
        }
        break;
    case 0x01: cursor_shape = r.cx; break;
    case 0x02: cursor_of(r.bh()) = r.dx; break;
    case 0x03: r.dx = cursor_of(r.bh()); r.cx = cursor_shape; break;
    case 0x05: select_page(r.al()); break;
    // Scrolling and the teletype work on the page shown, the cell services
    // on the page in BH, at its cursor.
    case 0x06:
    // BH is the attribute of the blanked rows here, not a page.
    case 0x07: scroll(r.ch(), r.cl(), r.dh(), r.dl(), r.al(), r.bh(), r.ah() == 0x07); break;
    case 0x08: {
        uint16_t at = cursor_of(r.bh());
        uint32_t address = cell_address(r.bh(), at >> 8, at & 0xFF);
        r.ax = uint16_t(read8(address + 1) << 8 | read8(address));
        break;
    }
    case 0x09:
    case 0x0A: {
        uint16_t at = cursor_of(r.bh());
        uint32_t address = cell_address(r.bh(), at >> 8, at & 0xFF);
        // A repeat count runs on across row ends but stops at the page's last cell, so a large CX
        // can't spill into the next page. The cursor stays put.
        uint32_t end = cell_address(r.bh(), 0, 0) + screen_rows * screen_columns * 2;
        for (uint16_t i = 0; i < r.cx && address < end; ++i, address += 2) {
            write8(address, r.al());
            if (r.ah() == 0x09) write8(address + 1, r.bl());
        }
        ++screen_writes;
        break;
    }
    case 0x0E: teletype(r.al()); break;
    case 0x0F: r.ax = uint16_t((screen_columns << 8) | video_mode); r.bx = uint16_t(active_page << 8 | r.bl()); break;
    default: break;
    }
}

void pc_model::equipment_service(pc_registers& r) { r.ax = equipment; }

void pc_model::type_key(uint16_t key_word) {
    // A key that finds the buffer full is dropped without a sign to the caller.
    if (key_buffer.size() < key_buffer_capacity) key_buffer.push_back(key_word);
}

void pc_model::keyboard_service(pc_registers& r) {
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        if (key_buffer.empty()) {
            ++key_reads_on_empty;  // the real BIOS would wait here
            r.ax = 0;
        } else {
            r.ax = key_buffer.front();
            key_buffer.pop_front();
        }
        break;
    case 0x01:
    case 0x11:
        // A peek: the key stays queued, and AX is left untouched when there is none.
        r.zero = key_buffer.empty();
        if (!r.zero) r.ax = key_buffer.front();
        break;
    case 0x02:
    case 0x12: r.set_al(read8(bda_shift_state)); break;
    default: break;
    }
}

void pc_model::idle_interrupt() {
    ++idle_interrupts;
    if (on_idle) on_idle(*this);
    // Tested after on_idle, so a key typed by the hook restarts the count. The count runs with a
    // hook set too.
    if (!key_buffer.empty()) {
        idle_since_key = 0;
    } else if (++idle_since_key >= idle_starvation_limit) {
        starved = true;
        // Starting over lets Esc be typed again after another full run of empty idle calls, for a
        // program that needs several to leave.
        idle_since_key = 0;
        type_key(0x011B);
    }
}
