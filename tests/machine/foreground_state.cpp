// Capturing and comparing the foreground program's state around a pop-up.
#include "tests/machine/foreground_state.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/machine/bios_layout.h"

namespace {

// Takes a snapshot of the emulated machine before a pop-up and another after it, and turns the
// first mismatch between the two into one line of text for a test message. A capture copies
// registers, memory and video state out of the machine, so the comparisons work on the two copies
// alone. The full comparison goes from registers to screen to transfer address to memory, and
// includes the screen comparison, which can also be used by itself. An empty string means that
// nothing differed.
constexpr uc_x86_reg foreground_registers[] = {
    UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
    UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_EFLAGS, UC_X86_REG_CS,
    UC_X86_REG_DS,  UC_X86_REG_ES,  UC_X86_REG_FS,  UC_X86_REG_GS,  UC_X86_REG_SS,
};
// One index picks from both this list and foreground_registers, so a register added or moved there
// needs the same change here; the assertion below counts only the other list.
constexpr const char* register_names[] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP",
                                          "EFLAGS", "CS", "DS", "ES", "FS", "GS", "SS"};
static_assert(std::size(foreground_registers) == std::tuple_size_v<decltype(foreground_state::registers)>);
// Positions in foreground_registers, used to rebuild the stack address; they must follow any
// reordering of that list.
constexpr int esp_index = 7, ss_index = 14;
constexpr uint32_t text_buffer_bytes = screen_rows * screen_columns * 2;

// Interrupt frames and the hooks' saved registers, above which the
// foreground's own stack starts.
constexpr uint32_t interrupt_frames_below_sp = 512;

std::string hex(const char* what, uint32_t before, uint32_t after) {
    char text[96];
    std::snprintf(text, sizeof text, "%s was %X, is %X", what, before, after);
    return text;
}

}  // namespace

foreground_state capture_foreground(const pc_machine& m) {
    foreground_state s;
    for (size_t i = 0; i < s.registers.size(); ++i) s.registers[i] = m.reg(foreground_registers[i]);
    s.memory.assign(m.pc.memory.begin(), m.pc.memory.end());
    s.text_buffer = m.pc.cell_address(0, 0);
    s.cursor_position = m.pc.cursor_position;
    s.cursor_shape = m.pc.cursor_shape;
    s.video_mode = m.pc.video_mode;
    s.active_page = m.pc.active_page;
    s.page_cursors = m.pc.page_cursors;
    // The shown page's cursor is compared through cursor_position instead. Zeroing its entry in
    // both snapshots keeps an outdated value from counting as a difference.
    s.page_cursors[s.active_page] = 0;  // stale while the page is shown
    s.dta_segment = m.pc.dta_segment;
    s.dta_offset = m.pc.dta_offset;
    return s;
}

std::string screen_difference(const foreground_state& before, const foreground_state& after) {
    if (before.cursor_position != after.cursor_position)
        return hex("the cursor position", before.cursor_position, after.cursor_position);
    if (before.cursor_shape != after.cursor_shape)
        return hex("the cursor shape", before.cursor_shape, after.cursor_shape);
    if (before.video_mode != after.video_mode) return hex("the video mode", before.video_mode, after.video_mode);
    // Must come before the loop over the pages: each capture zeroes the entry of its own active
    // page, so the entries match up only when both show the same page.
    if (before.active_page != after.active_page) return hex("the page shown", before.active_page, after.active_page);
    for (size_t page = 0; page < before.page_cursors.size(); ++page)
        if (before.page_cursors[page] != after.page_cursors[page])
            return hex(("the cursor of page " + std::to_string(page)).c_str(), before.page_cursors[page],
                       after.page_cursors[page]);
    // Once the addresses are known to be equal, one range of offsets serves both memory copies
    // below.
    if (before.text_buffer != after.text_buffer) return hex("the text buffer", before.text_buffer, after.text_buffer);
    for (uint32_t at = before.text_buffer; at < before.text_buffer + text_buffer_bytes; ++at)
        if (before.memory[at] != after.memory[at]) {
            char what[48];
            std::snprintf(what, sizeof what, "the screen's byte %u", unsigned(at - before.text_buffer));
            return hex(what, before.memory[at], after.memory[at]);
        }
    return {};
}

std::string foreground_difference(const foreground_state& before, const foreground_state& after,
                                  uint16_t resident_psp, uint16_t resident_paragraphs) {
    for (size_t i = 0; i < before.registers.size(); ++i)
        if (before.registers[i] != after.registers[i])
            return hex(register_names[i], before.registers[i], after.registers[i]);
    // Runs before the memory scan so that a changed cell is reported by its place on the screen,
    // not as a bare memory address.
    if (std::string screen = screen_difference(before, after); !screen.empty()) return screen;
    // Segment and offset are packed into one number for the message: 1234:0080 reads as 12340080.
    if (before.dta_segment != after.dta_segment || before.dta_offset != after.dta_offset)
        return hex("the transfer address", before.dta_segment << 16 | before.dta_offset,
                   after.dta_segment << 16 | after.dta_offset);

    const uint32_t resident_start = pc_model::linear(resident_psp, 0);
    // The end is exclusive: 509 paragraphs cover 8,144 bytes from the start of the block.
    const uint32_t resident_end = resident_start + uint32_t(resident_paragraphs) * 16;
    const uint32_t ticks = pc_model::linear(BDA_SEGMENT, BDA_TICK_COUNT);
    // What the DOS entry of enter_dos_on_its_own_stack uses for any caller.
    const uint32_t dos_stack_top = pc_model::linear(DOS_DATA_SEGMENT, DOS_STACK_TOP);
    const uint32_t dos_caller_stack = pc_model::linear(BIOS_SEGMENT, BIOS_DOS_CALLER_STACK);
    // Only the low 16 bits of ESP and SS form the real-mode address. The registers have already
    // compared equal, so the values from before hold for both snapshots.
    const uint32_t stack_pointer = pc_model::linear(uint16_t(before.registers[ss_index]),
                                                    uint16_t(before.registers[esp_index]));
    constexpr uint32_t block = 4096;  // compared whole first, for speed
    const uint8_t* was = before.memory.data();
    const uint8_t* is = after.memory.data();
    for (uint32_t at = 0; at < before.memory.size(); ++at) {
        if (at % block == 0 && at + block <= before.memory.size() && std::memcmp(was + at, is + at, block) == 0) {
            // The loop's own increment adds the last byte: from 4096 this gives 8191, then 8192,
            // the next block's start. A block that differs, or a shorter tail, is walked byte by
            // byte.
            at += block - 1;
            continue;
        }
        if (was[at] == is[at]) continue;
        if (at >= resident_start && at < resident_end) continue;
        if (at >= ticks && at < ticks + 4) continue;
        // Skips the 512 bytes just under the stack pointer: for 20000h, 1FE00h to 1FFFFh, while
        // the byte at 20000h still counts. Adding to the address instead of subtracting from the
        // pointer avoids unsigned wraparound when the pointer is below 512.
        if (at < stack_pointer && at + interrupt_frames_below_sp >= stack_pointer) continue;
        if (at < dos_stack_top && at + interrupt_frames_below_sp >= dos_stack_top) continue;
        if (at >= dos_caller_stack && at < dos_caller_stack + 4) continue;
        char what[48];
        // The real-mode vector table fills the first 400h bytes, four to a vector, so byte 00024
        // belongs to interrupt 9.
        std::snprintf(what, sizeof what, "%s byte %05X", at < 0x400 ? "vector table" : "memory", at);
        return hex(what, before.memory[at], after.memory[at]);
    }
    return {};
}
