// Loading a .COM program as DOS does: environment, program segment prefix,
// image at 100h and the registers DOS starts it with. What DOS does not
// promise a program is junk, as a real DOS leaves it: the memory of its
// block, the upper halves of the 32-bit registers, the 16-bit registers but
// AX, FS and GS, and the flags but IF and TF.
#include <algorithm>
#include <stdexcept>

#include "tests/machine/machine.h"

namespace {

constexpr uint16_t com_origin = 0x100;
constexpr size_t longest_tail = 126;  // with the CR behind it, the 128 bytes from 80h
// The shell that starts every program, as the prefix names its parent.
constexpr uint16_t parent_segment = 0x0060;
constexpr size_t handle_table_size = 20;
// FLAGS bits that DOS sets as it starts a program: interrupts enabled, no
// single step, and bit 1, which is always set.
constexpr uint32_t interrupt_flag = 0x0200, always_set = 0x0002;
constexpr uint32_t junk_flags = 0x7CD5;  // OF DF NT IOPL, SF ZF AF PF CF: whatever the last code left

}  // namespace

uint16_t pc_machine::next_program_segment() const {
    return conventional_resident_end ? conventional_resident_end : first_program_segment;
}

uint16_t pc_machine::load_com(std::span<const uint8_t> image, std::string_view tail) {
    return load_com(image, tail, next_program_segment());
}

uint8_t pc_machine::junk_byte() { return uint8_t(0x80 | (junk_random() & 0x7F)); }

uint16_t pc_machine::load_com(std::span<const uint8_t> image, std::string_view tail, uint16_t psp_segment,
                              std::string_view program_path, uint16_t block_paragraphs) {
    if (image.size() > 0xFFFE - com_origin - 2) throw std::invalid_argument("image too large for a .COM");
    if (tail.size() > longest_tail) throw std::invalid_argument("command tail longer than 126 characters");
    const uint32_t base = pc_model::linear(psp_segment, 0);
    // DOS's memory blocks: the environment's, and from the prefix on the
    // block asked for or all that is free there. The program run before,
    // unless it stayed resident, is gone: its blocks are taken again.
    pc.give_memory(environment_segment, environment_paragraphs, psp_segment);
    pc.give_memory(psp_segment, block_paragraphs, psp_segment);
    pc.process = psp_segment;
    const uint16_t paragraphs = pc.read16(pc_model::linear(uint16_t(psp_segment - 1), 3));
    // The segment's bytes that the block holds; DOS loads no .COM that it
    // cannot hold with its stack word.
    const uint32_t block_bytes = std::min<uint32_t>(uint32_t(paragraphs) * 16, 0x10000);
    if (com_origin + image.size() + 2 > block_bytes) throw std::invalid_argument("the block cannot hold the .COM");
    // Junk of the bytes of a text's second half, so that it reads as no
    // text, no zero and no small number.
    for (uint32_t at = 0; at < block_bytes; ++at) pc.write8(base + at, junk_byte());
    const uint32_t environment = pc_model::linear(environment_segment, 0);
    for (uint32_t at = 0; at < environment_paragraphs * 16u; ++at) pc.write8(environment + at, junk_byte());

    // The environment: strings, an empty one, a count of 1 and the program's path.
    uint32_t at = environment;
    auto put = [&](std::string_view s) {
        for (char c : s) pc.write8(at++, uint8_t(c));
        pc.write8(at++, 0);
    };
    put("PATH=C:\\");
    put("COMSPEC=C:\\COMMAND.COM");
    pc.write8(at++, 0);
    pc.write16(at, 1);
    at += 2;
    put(program_path);
    // The block's name, as the loader of DOS 4 and later writes it: the
    // file's name without its extension, NUL behind it when shorter than 8.
    const size_t name_start = program_path.find_last_of("\\:") + 1;
    const std::string_view name = program_path.substr(name_start, program_path.find('.', name_start) - name_start);
    for (size_t i = 0; i < 8; ++i)
        pc.write8(pc_model::linear(uint16_t(psp_segment - 1), uint16_t(8 + i)),
                  i < name.size() ? uint8_t(name[i]) : 0);

    // The program segment prefix, each field that DOS writes. The CP/M call
    // at 05h, which no program here makes, stays junk.
    pc.write8(base + 0x00, 0xCD);  // INT 20h, where a RET from the program lands
    pc.write8(base + 0x01, 0x20);
    pc.write16(base + 0x02, uint16_t(psp_segment + paragraphs));
    for (uint8_t v = 0x22; v <= 0x24; ++v) {  // terminate, Ctrl-Break and critical-error vectors
        pc.write16(base + 0x0A + (v - 0x22) * 4, pc.vector_offset(v));
        pc.write16(base + 0x0C + (v - 0x22) * 4, pc.vector_segment(v));
    }
    pc.write16(base + 0x16, parent_segment);
    // The handles: standard input, output and error on the console, then
    // the auxiliary and printer devices, the rest unused.
    for (size_t h = 0; h < handle_table_size; ++h)
        pc.write8(base + 0x18 + uint32_t(h), h < 5 ? uint8_t("\x01\x01\x01\x00\x02"[h]) : 0xFF);
    pc.write16(base + 0x2C, environment_segment);
    pc.write16(base + 0x32, handle_table_size);
    pc.write16(base + 0x34, 0x18);
    pc.write16(base + 0x36, psp_segment);
    pc.write16(base + 0x38, 0xFFFF);  // no previous prefix
    pc.write16(base + 0x3A, 0xFFFF);
    pc.write16(base + 0x40, pc.dos_major_version);  // the version DOS gives this program
    pc.write8(base + 0x50, 0xCD);  // INT 21h, RETF: the far-call entry to DOS
    pc.write8(base + 0x51, 0x21);
    pc.write8(base + 0x52, 0xCB);
    // The two file control blocks, as DOS parses arguments that name no file.
    for (uint32_t fcb : {0x5Cu, 0x6Cu}) {
        pc.write8(base + fcb, 0);
        for (uint32_t i = 1; i < 12; ++i) pc.write8(base + fcb + i, ' ');
        for (uint32_t i = 12; i < 16; ++i) pc.write8(base + fcb + i, 0);
    }
    // The command tail and its CR; what follows is junk.
    pc.write8(base + 0x80, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) pc.write8(base + 0x81 + uint32_t(i), uint8_t(tail[i]));
    pc.write8(base + 0x81 + uint32_t(tail.size()), '\r');
    std::copy(image.begin(), image.end(), pc.memory.begin() + base + com_origin);

    // AL and AH say whether the drives of the two file control blocks
    // exist: 0, as they name none.
    set_reg(UC_X86_REG_EAX, junk_random() & 0xFFFF0000);
    for (uc_x86_reg r : {UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
                         UC_X86_REG_EBP})
        set_reg(r, uint32_t(junk_random()));
    for (uc_x86_reg r : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) set_reg(r, psp_segment);
    set_reg(UC_X86_REG_FS, junk_random() & 0xFFFF);
    set_reg(UC_X86_REG_GS, junk_random() & 0xFFFF);
    set_reg(UC_X86_REG_IP, com_origin);
    // On a zero word, so that RET ends the program, at the segment's top or
    // the block's, when that is lower.
    const uint16_t sp = uint16_t(block_bytes - 2);
    pc.write16(base + sp, 0);
    set_reg(UC_X86_REG_ESP, (junk_random() & 0xFFFF0000) | sp);
    set_reg(UC_X86_REG_EFLAGS, (junk_random() & junk_flags) | interrupt_flag | always_set);
    pc.dta_segment = psp_segment;
    pc.dta_offset = 0x80;

    current_psp = psp_segment;
    ended = {};
    program_stopped = false;
    halted = false;
    last_instruction = no_instruction;
    // Code written straight into memory is unknown to the CPU's translation cache.
    uc_ctl_remove_cache(uc(), base, base + block_bytes);
    return psp_segment;
}
