// A DOS program that calls each platform wrapper with a value of its own in
// every register, as compiled code keeps values across a call, and reports
// each value that came back changed. Built as TOPICPOP's portable code is,
// the wrappers inlined, so the compiler leaves a value where it is across a
// call exactly when the wrapper says the call keeps that register.
#include <cstdint>

#include "platform/platform.h"
#include "tests/machine/programs/report_layout.h"

#define AS_TEXT(x) #x
#define NUMBER(x) AS_TEXT(x)

// The report block, which the start defines.
extern "C" uint32_t calls_made;
extern "C" uint16_t changed_registers, changing_calls;

// The jump over the report block, then main; its result is the exit status.
asm(".pushsection .start, \"ax\"\n"
    "        .globl  start, calls_made, changed_registers, changing_calls\n"
    "        jmp     start\n"
    "        .org    " NUMBER(REPORT_COUNT) " - 0x100\n"
    "calls_made:        .long 0\n"
    "        .org    " NUMBER(CONTRACT_CHANGED) " - 0x100\n"
    "changed_registers: .word 0\n"
    "        .org    " NUMBER(CONTRACT_CALLS) " - 0x100\n"
    "changing_calls:    .word 0\n"
    "        .org    " NUMBER(REPORT_END) " - 0x100\n"
    "start:  movzwl  %sp, %esp\n"  // compiled code addresses through ESP
    "        calll   main\n"
    "        movb    $0x4C, %ah\n"
    "        int     $0x21\n"
    ".popsection");

namespace {

uint16_t handle;
char buffer[16] = "\\PRINTING.TXT";  // the path to open, then what is read

// Each register's value; its low half is what a call passes in BX, CX or DX,
// so that the compiler has no cause to move it.
constexpr uint32_t kept_eax = 0xA1A10A0A, kept_ebx_high = 0xB2B20000, kept_ecx = 0xC3C30000 | sizeof buffer,
                   kept_edx_high = 0xD4D40000, kept_esi = 0x5E5E0505, kept_edi = 0xD1D10D0D, kept_ebp = 0xB5B50B0B;

// The registers that the call changed although its wrapper says it keeps
// them, as CHECK_ bits; and ESP's upper half, which compiled code keeps clear.
// Flattened: a wrapper called out of line is held only to the calling
// convention, which lets it change EAX, ECX and EDX. The values are plain
// locals, not register variables, which the compiler would leave in a
// register that a wrapper declares changed.
template <void (*call)(uint16_t bx, uint16_t cx, char* dx)>
[[gnu::flatten]] uint16_t registers_changed() {
    const uint32_t kept_ebx = kept_ebx_high | handle;  // before the open sets it
    const uint32_t kept_edx = kept_edx_high | uint16_t(reinterpret_cast<uintptr_t>(buffer));
    uint32_t eax = kept_eax, ebx = kept_ebx, ecx = kept_ecx, edx = kept_edx, esi = kept_esi, edi = kept_edi,
             ebp = kept_ebp;
    // Seven values in seven registers: the last one can only be EBP.
    asm volatile("" : "+a"(eax), "+b"(ebx), "+c"(ecx), "+d"(edx), "+S"(esi), "+D"(edi), "+r"(ebp));
    call(uint16_t(ebx), uint16_t(ecx), reinterpret_cast<char*>(uintptr_t(uint16_t(edx))));
    asm volatile("" : "+a"(eax), "+b"(ebx), "+c"(ecx), "+d"(edx), "+S"(esi), "+D"(edi), "+r"(ebp));
    uint32_t esp;
    asm volatile("mov %%esp, %0" : "=r"(esp));
    return (eax != kept_eax ? CHECK_EAX : 0) | (ebx != kept_ebx ? CHECK_EBX : 0) | (ecx != kept_ecx ? CHECK_ECX : 0) |
           (edx != kept_edx ? CHECK_EDX : 0) | (esi != kept_esi ? CHECK_ESI : 0) | (edi != kept_edi ? CHECK_EDI : 0) |
           (ebp != kept_ebp ? CHECK_EBP : 0) | (esp >> 16 ? CHECK_ESP : 0);
}

// Every wrapper once, the file calls on one file of the drive.
uint16_t (*const calls[])() = {
    registers_changed<[](uint16_t, uint16_t, char* dx) { handle = dos_open_file(dx, dos_read_access).ax; }>,
    registers_changed<[](uint16_t bx, uint16_t, char*) { dos_device_information(bx); }>,
    registers_changed<[](uint16_t bx, uint16_t cx, char* dx) { dos_read_file(bx, dx, cx); }>,
    registers_changed<[](uint16_t bx, uint16_t cx, char* dx) {
        const uint16_t low = uint16_t(reinterpret_cast<uintptr_t>(dx));
        dos_move_file_pointer(bx, dos_from_start, int32_t(uint32_t(cx) << 16 | low));
    }>,
    registers_changed<[](uint16_t bx, uint16_t, char*) { dos_close_file(bx); }>,
    registers_changed<[](uint16_t, uint16_t, char*) { key_waiting(); }>,
    registers_changed<[](uint16_t, uint16_t, char*) { read_key(); }>,
    registers_changed<[](uint16_t, uint16_t, char*) { dos_idle(); }>,
    registers_changed<[](uint16_t, uint16_t, char*) { video_mode(); }>,
    registers_changed<[](uint16_t, uint16_t, char*) { video_call({0x0300, 0, 0, 0}); }>,  // the cursor of page 0
};

}  // namespace

// Called by the start alone.
[[gnu::used]] int main() {
    for (uint16_t i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
        uint16_t changed = calls[i]();
        changed_registers |= changed;
        if (changed) changing_calls |= uint16_t(1u << i);
        ++calls_made;
    }
    return 0;
}
