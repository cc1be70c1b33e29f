// Loading a .COM program as DOS does: environment, program segment prefix,
// image at 100h and the registers DOS starts it with.
#include <algorithm>
#include <stdexcept>

#include "tests/machine/machine.h"

namespace {

constexpr uint16_t com_origin = 0x100;
constexpr size_t longest_tail = 126;  // with the CR behind it, the 128 bytes from 80h

}  // namespace

uint16_t pc_machine::next_program_segment() const {
    if (resident_psp == 0) return first_program_segment;
    return uint16_t(resident_psp + resident_paragraphs + 1);  // behind its memory block's header
}

uint16_t pc_machine::load_com(std::span<const uint8_t> image, std::string_view tail) {
    return load_com(image, tail, next_program_segment());
}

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
    std::fill_n(pc.memory.begin() + base, block_bytes, uint8_t(0));

    // The environment: strings, an empty one, a count of 1 and the program's path.
    uint32_t at = pc_model::linear(environment_segment, 0);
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

    // The program segment prefix.
    pc.write8(base + 0x00, 0xCD);  // INT 20h, where a RET from the program lands
    pc.write8(base + 0x01, 0x20);
    pc.write16(base + 0x02, uint16_t(psp_segment + paragraphs));
    for (uint8_t v = 0x22; v <= 0x24; ++v) {  // terminate, Ctrl-Break and critical-error vectors
        pc.write16(base + 0x0A + (v - 0x22) * 4, pc.vector_offset(v));
        pc.write16(base + 0x0C + (v - 0x22) * 4, pc.vector_segment(v));
    }
    pc.write16(base + 0x2C, environment_segment);
    pc.write8(base + 0x50, 0xCD);  // INT 21h, RETF: the far-call entry to DOS
    pc.write8(base + 0x51, 0x21);
    pc.write8(base + 0x52, 0xCB);
    pc.write8(base + 0x80, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) pc.write8(base + 0x81 + uint32_t(i), uint8_t(tail[i]));
    pc.write8(base + 0x81 + uint32_t(tail.size()), '\r');
    std::copy(image.begin(), image.end(), pc.memory.begin() + base + com_origin);

    for (uc_x86_reg r : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI,
                         UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP})
        set_reg(r, 0);
    for (uc_x86_reg r : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) set_reg(r, psp_segment);
    set_reg(UC_X86_REG_FS, 0);
    set_reg(UC_X86_REG_GS, 0);
    set_reg(UC_X86_REG_IP, com_origin);
    // On a zero word, so that RET ends the program, at the segment's top or
    // the block's, when that is lower.
    set_reg(UC_X86_REG_SP, block_bytes - 2);
    set_reg(UC_X86_REG_EFLAGS, 0x0202);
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
