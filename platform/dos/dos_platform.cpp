// The platform services on a real PC: BIOS and DOS interrupts, most through
// service_call.S, and far memory through DS or ES, saved around each copy,
// or through FS.
#include "platform/platform.h"

namespace {

// Pointers of this build are offsets in the program's one segment.
uint16_t offset_of(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// A BIOS or DOS service may return with the upper half of any of EAX..EBP
// and ESP changed, and some lose BP, SI or DI, while compiled code keeps
// values in all of them. So no call here trusts one: each either goes
// through service_call.S, which keeps them, or declares them changed and
// clears ESP's upper half, as compiled code keeps it; whichever is smaller.

// Declared changed: the caller saves ESI, EDI and EBP on entry, in this
// build bios_video alone. That is also the least stack, and the pop-up's
// stack runs deepest inside the video BIOS. size: -4 bytes, and 2 of stack, against an entry
// of service_call.S that keeps the three (g++ 12, -Oz -flto)
video_registers video_call(video_registers in) {
    asm volatile("int $0x10\n\t"
                 "movzwl %%sp, %%esp"
                 : "+a"(in.ax), "+b"(in.bx), "+c"(in.cx), "+d"(in.dx)
                 :
                 : "cc", "memory", "esi", "edi", "ebp");
    return in;
}

// Declared changed: its one caller, select_video_segment, saves every
// register anyway. BH, the page shown, is no caller's.
uint8_t video_mode() {
    uint8_t al;
    asm volatile("mov $0x0F, %%ah\n\t"
                 "int $0x10\n\t"
                 "movzwl %%sp, %%esp"
                 : "=a"(al)
                 :
                 : "cc", "ebx", "ecx", "edx", "esi", "edi", "ebp");
    return al;
}

// From here on each call goes through service_call.S: declared changed, the
// registers would cost each function's callers 8 to 87 bytes (g++ 12, -Oz
// -flto). The service number goes into AH inside the asm, and what a
// service takes in AL into AL, byte by byte: AX as an input operand would be
// loaded whole, in six bytes.
uint16_t read_key() {
    uint16_t ax;
    asm volatile("mov $0x00, %%ah\n\t"
                 "callw keyboard_service"
                 : "=a"(ax)
                 :
                 : "cc", "memory");
    return ax;
}

bool key_waiting() {
    bool none;
    asm volatile("mov $0x01, %%ah\n\t"
                 "callw keyboard_service"
                 : "=@ccz"(none)
                 :
                 : "ax", "memory");
    return !none;
}

void dos_idle() { asm volatile("callw idle_service" : : : "cc", "memory"); }

// The results are kept in plain locals until the return: a struct member as
// an asm output leaves a frame behind.
dos_result dos_open_file(const char* path, uint8_t access) {
    uint16_t ax;
    bool carry;
    asm volatile("mov %[access], %%al\n\t"
                 "mov $0x3D, %%ah\n\t"
                 "callw dos_service"
                 : "=a"(ax), "=@ccc"(carry)
                 : [access] "qi"(access), "d"(offset_of(path))
                 : "memory");
    return {ax, 0, carry};
}

dos_result dos_read_file(uint16_t handle, void* buffer, uint16_t count) {
    uint16_t ax;
    bool carry;
    asm volatile("mov $0x3F, %%ah\n\t"
                 "callw dos_service"
                 : "=a"(ax), "=@ccc"(carry)
                 : "b"(handle), "c"(count), "d"(offset_of(buffer))
                 : "memory");
    return {ax, 0, carry};
}

dos_result dos_move_file_pointer(uint16_t handle, uint8_t method, int32_t offset) {
    uint16_t ax, dx = uint16_t(offset);
    bool carry;
    asm volatile("mov %[method], %%al\n\t"
                 "mov $0x42, %%ah\n\t"
                 "callw dos_service"
                 : "=a"(ax), "+d"(dx), "=@ccc"(carry)
                 : [method] "qi"(method), "b"(handle), "c"(uint16_t(uint32_t(offset) >> 16))
                 : "memory");
    return {ax, dx, carry};
}

dos_result dos_device_information(uint16_t handle) {
    uint16_t ax, dx;
    bool carry;
    asm volatile("mov $0x4400, %%ax\n\t"
                 "callw dos_service"
                 : "=a"(ax), "=d"(dx), "=@ccc"(carry)
                 : "b"(handle)
                 : "memory");
    return {ax, dx, carry};
}

void dos_close_file(uint16_t handle) {
    asm volatile("mov $0x3E, %%ah\n\t"
                 "callw dos_service"
                 :
                 : "b"(handle)
                 : "ax", "cc", "memory");
}

// FS is this routine's alone: compiled code never uses it, and the pop-up
// gives the interrupted program its own back.
void poke_far(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("mov %w0, %%fs\n\t"
                 "movb %2, %%fs:(%1)"
                 :
                 : "rm"(segment), "r"(uint32_t(offset)), "q"(value)
                 : "memory");
}

void copy_from_far(void* destination, uint16_t segment, uint16_t offset, uint16_t count) {
    uint16_t si = offset, di = offset_of(destination), cx = count;
    asm volatile("pushw %%ds\n\t"
                 "mov %w3, %%ds\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(segment)
                 : "memory");
}

void copy_to_far(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
    uint16_t si = offset_of(source), di = offset, cx = count;
    asm volatile("pushw %%es\n\t"
                 "mov %w3, %%es\n\t"
                 "rep movsb\n\t"
                 "popw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(segment)
                 : "memory");
}
