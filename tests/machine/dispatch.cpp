// Interrupt dispatch: an INT vectors through the table at 0000:0000, except
// inside the BIOS stubs, where it is the service itself, done on the model.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tests/machine/bios_layout.h"
#include "tests/machine/machine.h"

namespace {

constexpr uint16_t carry_flag = 0x0001, zero_flag = 0x0040;

constexpr uint8_t service_vectors[] = {0x10, 0x11, 0x13, 0x16, 0x21, 0x28};
constexpr uc_x86_reg scrambled_registers[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                                              UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP};

// The 16-bit registers a service may change besides their upper halves, as
// bits in the order of low_halves.
constexpr uc_x86_reg low_halves[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                                     UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_BP};
constexpr uint8_t ax_bit = 0x01, dx_bit = 0x08, si_di_bp_bits = 0x70, every_low_half = 0x7F;

// What a function returns in the 16-bit registers, which stays as the model
// left it; a function not listed keeps its AX..DX as the model left them.
uint8_t result_registers(uint8_t vector, uint8_t function) {
    switch (vector) {
    case 0x16: return ax_bit;  // 00h, 01h: the key word; 02h: the shift state in AL
    case 0x28: return 0;
    case 0x21:
        switch (function) {
        case 0x3D: case 0x3E: case 0x3F: return ax_bit;  // handle, error or count
        case 0x42: return ax_bit | dx_bit;              // the position
        }
        break;
    }
    return 0x0F;
}
// A hook passing an interrupt on calls the previous handler with
// `lcall *%cs:old_vector` (2Eh FFh 1Eh and the offset), under its caller's
// frame: BP and the flags pushed, then that caller's IP, CS and FLAGS.
constexpr uint8_t far_call_through_cs[] = {0x2E, 0xFF, 0x1E};
constexpr uint32_t hook_caller_frame = 8;

}  // namespace

pc_registers pc_machine::read_registers() const {
    pc_registers r;
    r.ax = uint16_t(reg(UC_X86_REG_AX));
    r.bx = uint16_t(reg(UC_X86_REG_BX));
    r.cx = uint16_t(reg(UC_X86_REG_CX));
    r.dx = uint16_t(reg(UC_X86_REG_DX));
    r.si = uint16_t(reg(UC_X86_REG_SI));
    r.di = uint16_t(reg(UC_X86_REG_DI));
    r.bp = uint16_t(reg(UC_X86_REG_BP));
    r.ds = uint16_t(reg(UC_X86_REG_DS));
    r.es = uint16_t(reg(UC_X86_REG_ES));
    return r;
}

// The 16-bit halves only: the upper halves stay as the program left them.
void pc_machine::write_registers(const pc_registers& r) {
    set_reg(UC_X86_REG_AX, r.ax);
    set_reg(UC_X86_REG_BX, r.bx);
    set_reg(UC_X86_REG_CX, r.cx);
    set_reg(UC_X86_REG_DX, r.dx);
    set_reg(UC_X86_REG_SI, r.si);
    set_reg(UC_X86_REG_DI, r.di);
    set_reg(UC_X86_REG_BP, r.bp);
    set_reg(UC_X86_REG_DS, r.ds);
    set_reg(UC_X86_REG_ES, r.es);
}

// Unicorn hands every INT, and every CPU exception, to this hook with IP
// behind the instruction, and does not vector itself.
void pc_machine::on_interrupt(uc_engine*, uint32_t number, void* self) {
    static_cast<pc_machine*>(self)->software_interrupt(uint8_t(number));
}

void pc_machine::software_interrupt(uint8_t number) {
    const uint32_t after = linear_ip();
    const bool int_n = pc.read8(after - 2) == 0xCD && pc.read8(after - 1) == number;
    const bool int3 = number == 3 && pc.read8(after - 1) == 0xCC;
    if (!int_n && !int3) {
        char text[64];
        std::snprintf(text, sizeof text, "CPU exception %u near %04X:%04X", unsigned(number),
                      reg(UC_X86_REG_CS), reg(UC_X86_REG_IP));
        stop(text);
        return;
    }
    const uint32_t bios = pc_model::linear(BIOS_SEGMENT, 0);
    const uint32_t at = after - 2;
    if (int_n && at >= bios && at < bios + BIOS_SERVICES_END) {
        bios_service(uint16_t(at - bios));
        return;
    }
    enter_interrupt(number);
}

void pc_machine::bios_service(uint16_t offset) {
    if (offset < 256 * BIOS_STUB_SIZE) {
        vector_service(uint8_t(offset / BIOS_STUB_SIZE));
    } else if (offset == BIOS_SCAN_CODE_SERVICE) {
        const bool ctrl_break = pc.keyboard_scan_code(uint8_t(reg(UC_X86_REG_AX)));
        set_reg(UC_X86_REG_EFLAGS, ctrl_break ? reg(UC_X86_REG_EFLAGS) | carry_flag : reg(UC_X86_REG_EFLAGS) & ~carry_flag);
        if (on_keyboard_interrupt) on_keyboard_interrupt(*this);
    } else if (offset == BIOS_DOS_REENTERED) {
        // Behind the AX it pushed, the INT's return address.
        const uint32_t frame = pc_model::linear(uint16_t(reg(UC_X86_REG_SS)), uint16_t(reg(UC_X86_REG_SP) + 2));
        char text[80];
        std::snprintf(text, sizeof text, "DOS entered again while it runs on its own stack, from %04X:%04X",
                      pc.read16(frame + 2), pc.read16(frame));
        stop(text);
    } else if (offset == BIOS_RETURN_TRAP && nesting > 0) {
        nested_returned = true;
        uc_emu_stop(uc());
    } else {
        stop("a jump into the BIOS service area");
    }
}

// The stub was entered by an interrupt (or a far call with the flags pushed,
// as hooks chain): its frame holds the caller's FLAGS, which the stub's IRET
// hands back, so the carry and zero results go there.
void pc_machine::vector_service(uint8_t vector) {
    ++stub_calls[vector];
    const uint8_t function = uint8_t(reg(UC_X86_REG_AX) >> 8);
    const uint32_t frame =
        pc_model::linear(uint16_t(reg(UC_X86_REG_SS)), uint16_t(reg(UC_X86_REG_SP)));
    uint16_t flags = pc.read16(frame + 4);
    pc_registers r = read_registers();
    r.carry = flags & carry_flag;
    r.zero = flags & zero_flag;
    switch (vector) {
    case 0x10:
        if (r.ah() == 0x0E) teletype.push_back(char(r.al()));
        pc.video_service(r);
        break;
    case 0x11: pc.equipment_service(r); break;
    case 0x13:
        ++disk_calls;
        if (on_disk_call) on_disk_call(*this);
        r.set_ah(disk_result_ah);
        r.carry = disk_result_carry;
        break;
    case 0x16: pc.keyboard_service(r); break;
    case 0x20:
        pc.free_process_memory(pc.process);
        end_program({true, false, 0, 0});
        return;
    case 0x21: {
        const uint8_t function = r.ah();
        if (on_dos_call) on_dos_call(*this, r);
        pc.dos_service(r);
        if (function == 0x4C) end_program({true, false, pc.exit_status, 0});
        if (function == 0x31) end_program({true, true, pc.exit_status, pc.paragraphs_kept});
        break;
    }
    case 0x24: r.set_al(uint8_t(dos_critical_error_answer)); break;
    case 0x28: pc.idle_interrupt(); break;
    default: return;  // a vector nothing serves: the stub only returns
    }
    write_registers(r);
    flags = uint16_t((flags & ~(carry_flag | zero_flag)) | (r.carry ? carry_flag : 0) |
                     (r.zero ? zero_flag : 0));
    pc.write16(frame + 4, flags);
    scramble_service_return(vector, function, frame);
}

void pc_machine::scramble_services(uint16_t code_segment, unsigned seed, uint16_t routine, uint16_t routine_end) {
    scrambled_segment = code_segment;
    service_routine = routine;
    service_routine_end = routine_end;
    scramble_random.seed(seed);
}

// Whether the call whose return frame is at this address was made by the
// scrambled code itself: from its segment, and not behind a hook's call of
// the previous handler made for a caller elsewhere.
bool pc_machine::own_call(uint32_t frame) const {
    for (;;) {
        const uint16_t ip = pc.read16(frame), cs = pc.read16(frame + 2);
        if (cs != scrambled_segment) return false;
        const uint32_t call = pc_model::linear(cs, uint16_t(ip - 5));
        bool passed_on = true;
        for (size_t i = 0; i < std::size(far_call_through_cs); ++i)
            passed_on = passed_on && pc.read8(call + uint32_t(i)) == far_call_through_cs[i];
        if (!passed_on) return true;
        frame += hook_caller_frame;
    }
}

void pc_machine::scramble_service_return(uint8_t vector, uint8_t function, uint32_t frame) {
    if (!scrambled_segment || std::find(std::begin(service_vectors), std::end(service_vectors), vector) ==
                                  std::end(service_vectors))
        return;
    if (!own_call(frame)) return;
    ++scrambled_calls;
    for (uc_x86_reg r : scrambled_registers)
        set_reg(r, (scramble_random() & 0xFFFF0000) | (reg(r) & 0xFFFF));
    const uint16_t ip = pc.read16(frame);
    uint8_t changed = vector == 0x10 ? si_di_bp_bits : 0;
    if (ip >= service_routine && ip < service_routine_end) changed = every_low_half & ~result_registers(vector, function);
    for (size_t i = 0; i < std::size(low_halves); ++i)
        if (changed & (1u << i)) set_reg(low_halves[i], scramble_random() & 0xFFFF);
}

// The DOS model met a drive that is not ready. As DOS does, call the INT 24h
// handler in place, for drive C: with the model's type and allowed answers
// in AH, the error code "drive not ready" in DI and the device header in
// BP:SI; its AL is the answer, which the model checks against those allowed.
critical_error_answer pc_machine::raise_critical_error() {
    pc_registers r = read_registers();
    r.ax = uint16_t(pc.critical_error_type() << 8 | 0x02);
    r.di = 0x0002;
    r.bp = dos_data_segment;
    r.si = device_header_offset;
    return critical_error_answer(call_interrupt_handler(pc.vector_segment(0x24), pc.vector_offset(0x24), r));
}
