// The machine's core: the CPU over the model's memory, the emulated BIOS put
// in place, register access and the run loop that delivers interrupts.
#include "tests/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <new>
#include <stdexcept>

#include "tests/machine/bios_layout.h"

namespace {

// Runs a Unicorn x86 CPU in 16-bit mode directly on the model's memory and plays the hardware
// around it. The run loop works in slices: between them it checks for an end, feeds the keyboard
// and delivers a pending interrupt, then starts the CPU again. The code hook, called before an
// instruction executes, ends a slice early when an interrupt can be taken or a wanted address is
// reached. Hooks and loop communicate through the stop flags, the instruction count and the last
// instruction's address. A handler can also be called from within a run, which nests a second CPU
// start and puts the outer state back afterwards.
constexpr std::align_val_t page_alignment{4096};
// No real-mode address reaches it, so a run ends only by a hook or an error.
constexpr uint64_t beyond_memory = memory_size + 0x10000;
constexpr uint32_t interrupt_flag = 0x0200, trap_flag = 0x0100;

// Turns a Unicorn error code into an exception that names the failed call.
void check(uc_err e, const char* what) {
    if (e != UC_ERR_OK) throw std::runtime_error(std::string(what) + ": " + uc_strerror(e));
}

std::vector<uint8_t> read_bios_image() {
    std::ifstream in(MACHINE_BIOS_IMAGE, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened gives no bytes, so the size check catches that as well as an
    // image of the wrong length.
    if (bytes.size() != BIOS_SIZE) throw std::runtime_error("no BIOS image at " MACHINE_BIOS_IMAGE);
    return bytes;
}

}  // namespace

const char* to_string(stop_reason reason) {
    switch (reason) {
    case stop_reason::program_ended: return "program ended";
    case stop_reason::predicate: return "condition met";
    case stop_reason::instruction_limit: return "instruction limit";
    case stop_reason::halted: return "halted";
    case stop_reason::fault: return "fault";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, stop_reason reason) { return out << to_string(reason); }

// Undoes the constructor's placement new: memory from the aligned operator new has to go back
// through the delete with the same alignment.
void pc_machine::model_deleter::operator()(pc_model* m) const {
    m->~pc_model();
    ::operator delete(m, page_alignment);
}

// The model is allocated page-aligned because its memory array is mapped into the CPU, which works
// in 4 KB pages. The hooks get this object's address, so it must stay where it was built.
pc_machine::pc_machine()
    : model(new (::operator new(sizeof(pc_model), page_alignment)) pc_model()), pc(*model) {
    uc_engine* raw = nullptr;
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &raw), "uc_open");
    engine.reset(raw);
    // The CPU and the model share these bytes: a store by either is seen by the other without
    // copying. Code written from outside may still need the translation cache cleared.
    check(uc_mem_map_ptr(uc(), 0, memory_size, UC_PROT_ALL, pc.memory.data()), "uc_mem_map_ptr");
    uc_hook hook;
    // A range that begins at 1 and ends at 0 is Unicorn's way of hooking every address.
    check(uc_hook_add(uc(), &hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_code), this, 1, 0), "code hook");
    check(uc_hook_add(uc(), &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), this, 1, 0),
          "interrupt hook");
    check(uc_hook_add(uc(), &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_in), this, 1, 0,
                      UC_X86_INS_IN),
          "in hook");
    check(uc_hook_add(uc(), &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_out), this, 1, 0,
                      UC_X86_INS_OUT),
          "out hook");
    install_bios();
}

pc_machine::~pc_machine() = default;

void pc_machine::install_bios() {
    std::vector<uint8_t> bios = read_bios_image();
    std::copy(bios.begin(), bios.end(), pc.memory.begin() + pc_model::linear(BIOS_SEGMENT, 0));
    for (int n = 0; n < 256; ++n)
        pc.set_vector(uint8_t(n), BIOS_SEGMENT, uint16_t(BIOS_VECTOR_STUBS + n * BIOS_STUB_SIZE));
    pc.set_vector(0x08, BIOS_SEGMENT, BIOS_TIMER_HANDLER);
    pc.set_vector(0x09, BIOS_SEGMENT, BIOS_KEYBOARD_HANDLER);
    pc.set_vector(0x13, BIOS_SEGMENT, BIOS_DISK_HANDLER);
    pc.set_vector(0x10, BIOS_SEGMENT, BIOS_VIDEO_HANDLER);
    pc.write16(pc_model::linear(BDA_SEGMENT, 0x10), pc.equipment);
    pc.indos_segment = dos_data_segment;
    pc.indos_offset = dos_busy_byte_offset;
    pc.start_memory_chain(environment_segment - 1, memory_top_segment);
    pc.on_critical_error = [this](pc_model&) { return raise_critical_error(); };
    set_reg(UC_X86_REG_EFLAGS, 0x0002);
}

// The value starts at zero and 16-bit registers are masked, so a read that fills only part of it
// leaves no stray upper bits.
uint32_t pc_machine::reg(uc_x86_reg r) const {
    uint64_t value = 0;
    uc_reg_read(uc(), r, &value);
    switch (r) {
    case UC_X86_REG_AX: case UC_X86_REG_BX: case UC_X86_REG_CX: case UC_X86_REG_DX:
    case UC_X86_REG_SI: case UC_X86_REG_DI: case UC_X86_REG_BP: case UC_X86_REG_SP:
    case UC_X86_REG_IP: case UC_X86_REG_CS: case UC_X86_REG_DS: case UC_X86_REG_ES:
    case UC_X86_REG_SS: case UC_X86_REG_FS: case UC_X86_REG_GS:
        return uint32_t(value & 0xFFFF);
    default: return uint32_t(value);
    }
}

// Passes 64 bits, so Unicorn reads within the variable whatever the register's width.
void pc_machine::set_reg(uc_x86_reg r, uint32_t value) {
    uint64_t wide = value;
    uc_reg_write(uc(), r, &wide);
}

uint32_t pc_machine::linear_ip() const {
    return pc_model::linear(uint16_t(reg(UC_X86_REG_CS)), uint16_t(reg(UC_X86_REG_IP)));
}

bool pc_machine::interrupts_enabled() const { return reg(UC_X86_REG_EFLAGS) & interrupt_flag; }

// Two word reads, so that the offset wraps within the segment: at FFFEh the upper word comes from
// offset 0.
uint32_t pc_machine::read32(uint16_t segment, uint16_t offset) const {
    return read16(segment, offset) | uint32_t(read16(segment, uint16_t(offset + 2))) << 16;
}

uint8_t pc_machine::dos_busy() const { return pc.read8(pc.indos_address()); }
void pc_machine::set_dos_busy(uint8_t value) { pc.write8(pc.indos_address(), value); }
uint8_t pc_machine::critical_error_flag() const { return pc.read8(pc.critical_error_flag_address()); }
void pc_machine::set_critical_error_flag(uint8_t value) { pc.write8(pc.critical_error_flag_address(), value); }

void pc_machine::set_bios_wait(uint16_t loops) { write16(BIOS_SEGMENT, BIOS_WAIT_LOOPS, loops); }

void pc_machine::enter_dos_on_its_own_stack() { pc.set_vector(0x21, BIOS_SEGMENT, BIOS_DOS_ENTRY); }

// SP wraps at 64 KB as on the CPU: a push at SP 0 writes to FFFEh.
void pc_machine::push16(uint16_t value) {
    uint16_t sp = uint16_t(reg(UC_X86_REG_SP) - 2);
    set_reg(UC_X86_REG_SP, sp);  // the upper half of ESP stays
    pc.write16(pc_model::linear(uint16_t(reg(UC_X86_REG_SS)), sp), value);
}

// Does what the CPU does for an interrupt. The flags are pushed before IF and TF are cleared, so
// the handler's IRET brings the old ones back. CS:IP must already be the address to return to.
void pc_machine::enter_interrupt(uint8_t vector) {
    uint32_t flags = reg(UC_X86_REG_EFLAGS);
    push16(uint16_t(flags));
    push16(uint16_t(reg(UC_X86_REG_CS)));
    push16(uint16_t(reg(UC_X86_REG_IP)));
    set_reg(UC_X86_REG_EFLAGS, flags & ~(interrupt_flag | trap_flag));
    set_reg(UC_X86_REG_CS, pc.vector_segment(vector));
    set_reg(UC_X86_REG_IP, pc.vector_offset(vector));
}

// After STI, MOV SS and POP SS the CPU takes no interrupt before the next
// instruction, so that SS:SP is changed as a pair.
bool pc_machine::in_interrupt_shadow() const {
    if (last_instruction == no_instruction) return false;
    uint32_t at = uint32_t(last_instruction);
    // Steps over segment, operand-size and address-size prefixes, four at most, to find the
    // opcode.
    for (int prefixes = 0; prefixes < 4; ++prefixes) {
        uint8_t b = pc.read8(at);
        if (b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E && b != 0x64 && b != 0x65 && b != 0x66 &&
            b != 0x67)
            break;
        ++at;
    }
    uint8_t opcode = pc.read8(at);
    // FBh is STI and 17h POP SS. 8Eh loads a segment register chosen by bits 3 to 5 of the next
    // byte: 8E D0 is MOV SS,AX, as D0h >> 3 & 7 is 2, while 8E D8 gives 3, which is DS.
    return opcode == 0xFB || opcode == 0x17 || (opcode == 0x8E && ((pc.read8(at + 1) >> 3) & 7) == 2);
}

bool pc_machine::deliver_interrupt() {
    int line = pic.deliverable();
    // Everything is checked before acknowledge, which already moves the line from requested to in
    // service.
    if (line < 0 || !interrupts_enabled() || in_interrupt_shadow()) return false;
    enter_interrupt(pic.acknowledge(line));
    last_instruction = no_instruction;
    return true;
}

// Keeps the first reason when several arrive. The run loop turns it into stop_reason::fault on its
// next pass.
void pc_machine::stop(std::string why) {
    if (fault_text.empty()) fault_text = std::move(why);
    stop_requested = true;
    uc_emu_stop(uc());
}

void pc_machine::end_program(const program_end& end) {
    ended = end;
    if (end.kept_resident) {
        resident_psp = current_psp;
        resident_paragraphs = end.paragraphs_kept;
        if (!pc.in_upper_memory(uint16_t(current_psp - 1)))
            conventional_resident_end = uint16_t(current_psp + end.paragraphs_kept + 1);  // behind its block's header
    }
    program_stopped = true;
    stop_requested = true;
    uc_emu_stop(uc());
}

stop_reason pc_machine::run(uint64_t instruction_limit) { return run_until(nullptr, instruction_limit); }

// The condition is tested between slices, not after each instruction, and once before anything
// runs. A fault or the program's end takes precedence over it.
stop_reason pc_machine::run_until(const std::function<bool()>& done, uint64_t instruction_limit) {
    const uint64_t end = instructions + instruction_limit;
    for (;;) {
        if (!fault_text.empty()) return stop_reason::fault;
        if (program_stopped) return stop_reason::program_ended;
        if (done && done()) return stop_reason::predicate;
        if (instructions >= end) return stop_reason::instruction_limit;
        feed_keyboard();
        // An interrupt wakes a halted CPU. Without one the loop returns, and a later call finds
        // the CPU still halted.
        if (deliver_interrupt()) halted = false;
        if (halted) return stop_reason::halted;

        slice_end = std::min(end, instructions + slice_instructions);
        stop_requested = false;
        stopped_in_code_hook = false;
        uc_err e = uc_emu_start(uc(), linear_ip(), beyond_memory, 0, 0);
        // With CS at 1000h, a stop at linear 12345h gives IP 2345h. This must precede the next
        // delivery, which pushes IP as the return address.
        if (stopped_in_code_hook)  // the CPU reports the linear address as IP there
            set_reg(UC_X86_REG_IP, uint32_t(stop_address - uint32_t(reg(UC_X86_REG_CS)) * 16));
        if (e != UC_ERR_OK) {
            char where[32];
            std::snprintf(where, sizeof where, " at %04X:%04X", reg(UC_X86_REG_CS), reg(UC_X86_REG_IP));
            stop(std::string(uc_strerror(e)) + where);
            continue;
        }
        if (!stop_requested) {
            // The CPU came back without an error or a request to stop. HLT is one byte long and IP
            // is already past it, so its opcode F4h must lie just before.
            if (pc.read8(linear_ip() - 1) != 0xF4) stop("the CPU stopped for no known reason");
            halted = true;  // HLT: waits for the next interrupt
        }
    }
}

void pc_machine::on_code(uc_engine* uc, uint64_t address, uint32_t, void* self) {
    auto& m = *static_cast<pc_machine*>(self);
    bool stop_here;
    if (m.nesting == 0) {
        // When a run starts on the address it stopped at, leaving_stop lets that one instruction
        // through. Otherwise the run would stop again without having moved.
        if (address == m.stop_at && !m.leaving_stop) {
            m.reached_stop = m.leaving_stop = true;
            m.stopped_in_code_hook = true;
            m.stop_address = address;
            m.stop_requested = true;
            uc_emu_stop(uc);
            return;
        }
        // The plain mask test comes first, as this runs before each instruction and the other
        // checks cost more.
        stop_here = m.instructions >= m.slice_end ||
                    ((m.pic.requests & ~m.pic.mask) && m.pic.deliverable() >= 0 &&
                     !m.in_interrupt_shadow() && m.interrupts_enabled());
    } else {
        // A nested call is bounded only by its own limit. Hardware interrupts wait until the outer
        // loop runs again.
        stop_here = m.instructions >= m.nested_end;
    }
    if (stop_here) {
        m.stopped_in_code_hook = true;
        m.stop_address = address;
        m.stop_requested = true;
        uc_emu_stop(uc);
        return;
    }
    // Reached only by instructions that go on to execute. One stopped above is counted when the
    // run resumes on it.
    ++m.instructions;
    m.last_instruction = address;
    if (m.nesting == 0) m.leaving_stop = false;
}

stop_reason pc_machine::run_to(uint32_t linear_address, uint64_t instruction_limit) {
    stop_at = linear_address;
    reached_stop = false;
    leaving_stop = linear_ip() == linear_address;
    stop_reason why = run_until([this] { return reached_stop; }, instruction_limit);
    // Cleared so that later runs pass this address freely.
    stop_at = no_address;
    return why;
}

// Runs a handler to its IRET on the current CPU and returns its AX. The registers are restored
// afterwards, but what the handler wrote to memory stays.
uint16_t pc_machine::call_interrupt_handler(uint16_t segment, uint16_t offset, const pc_registers& in,
                                            uint64_t instruction_limit) {
    uc_context* saved = nullptr;
    check(uc_context_alloc(uc(), &saved), "uc_context_alloc");
    uc_context_save(uc(), saved);
    // The nested run goes through the same code hook, which overwrites these, and the outer run
    // still needs its own values.
    const bool outer_stop_requested = stop_requested, outer_stopped_in_code_hook = stopped_in_code_hook;
    const uint64_t outer_stop_address = stop_address, outer_nested_end = nested_end;

    write_registers(in);
    // Builds the frame an INT would leave, with the BIOS's return trap as the return address, so
    // the handler's IRET lands there.
    push16(uint16_t(reg(UC_X86_REG_EFLAGS)));
    push16(BIOS_SEGMENT);
    push16(BIOS_RETURN_TRAP);
    set_reg(UC_X86_REG_EFLAGS, reg(UC_X86_REG_EFLAGS) & ~(interrupt_flag | trap_flag));
    set_reg(UC_X86_REG_CS, segment);
    set_reg(UC_X86_REG_IP, offset);
    ++nesting;
    nested_returned = false;
    nested_end = instructions + instruction_limit;
    uc_err e = uc_emu_start(uc(), linear_ip(), beyond_memory, 0, 0);
    --nesting;
    // Running out of instructions is no CPU error, so nested_returned is needed to tell a real
    // return from a handler cut short.
    const bool returned = e == UC_ERR_OK && nested_returned;
    // Read before the restore below replaces it.
    const uint16_t ax = uint16_t(reg(UC_X86_REG_AX));

    uc_context_restore(uc(), saved);
    uc_context_free(saved);
    stop_requested = outer_stop_requested;
    stopped_in_code_hook = outer_stopped_in_code_hook;
    stop_address = outer_stop_address;
    nested_end = outer_nested_end;
    // Follows the restore, which would otherwise wipe out the stop request made here.
    if (!returned) {
        char where[48];
        std::snprintf(where, sizeof where, "the handler at %04X:%04X did not return", segment, offset);
        stop(e == UC_ERR_OK ? where : std::string(where) + ": " + uc_strerror(e));
    }
    return ax;
}
