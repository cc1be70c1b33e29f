// The platform services on a real PC: BIOS and DOS interrupts, and far
// memory through DS or ES, saved around each copy, or through FS.
#include "platform/platform.h"

namespace {

// Pointers of this build are offsets in the program's one segment.
uint16_t offset_of(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// Some BIOSes lose BP, SI or DI in their video services. Saved here as words:
// declared clobbered, they cost two 32-bit saves in every caller.
video_registers video_call(video_registers in) {
    asm volatile("push %%si\n\t"
                 "push %%di\n\t"
                 "push %%bp\n\t"
                 "int $0x10\n\t"
                 "pop %%bp\n\t"
                 "pop %%di\n\t"
                 "pop %%si"
                 : "+a"(in.ax), "+b"(in.bx), "+c"(in.cx), "+d"(in.dx)
                 :
                 : "cc", "memory");
    return in;
}

// As in video_call, BP, SI and DI are kept from the BIOS; BH, the page
// shown, is no caller's.
uint8_t video_mode() {
    uint8_t al;
    asm volatile("push %%bp\n\t"
                 "mov $0x0F, %%ah\n\t"
                 "int $0x10\n\t"
                 "pop %%bp"
                 : "=a"(al)
                 :
                 : "bx", "si", "di", "cc");
    return al;
}

// From here on the service number goes into AH inside the asm, and what a
// service takes in AL into AL, byte by byte: AX as an input operand would be
// loaded whole, in six bytes.
uint16_t read_key() {
    uint16_t ax;
    asm volatile("mov $0x00, %%ah\n\t"
                 "int $0x16"
                 : "=a"(ax)
                 :
                 : "cc", "memory");
    return ax;
}

bool key_waiting() {
    bool none;
    asm volatile("mov $0x01, %%ah\n\t"
                 "int $0x16"
                 : "=@ccz"(none)
                 :
                 : "ax", "memory");
    return !none;
}

void dos_idle() { asm volatile("int $0x28" : : : "cc", "memory"); }

// The results are kept in plain locals until the return: a struct member as
// an asm output leaves a frame behind.
dos_result dos_open_file(const char* path, uint8_t access) {
    uint16_t ax;
    bool carry;
    asm volatile("mov %[access], %%al\n\t"
                 "mov $0x3D, %%ah\n\t"
                 "int $0x21"
                 : "=a"(ax), "=@ccc"(carry)
                 : [access] "qi"(access), "d"(offset_of(path))
                 : "memory");
    return {ax, 0, carry};
}

dos_result dos_read_file(uint16_t handle, void* buffer, uint16_t count) {
    uint16_t ax;
    bool carry;
    asm volatile("mov $0x3F, %%ah\n\t"
                 "int $0x21"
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
                 "int $0x21"
                 : "=a"(ax), "+d"(dx), "=@ccc"(carry)
                 : [method] "qi"(method), "b"(handle), "c"(uint16_t(uint32_t(offset) >> 16))
                 : "memory");
    return {ax, dx, carry};
}

void dos_close_file(uint16_t handle) {
    asm volatile("mov $0x3E, %%ah\n\t"
                 "int $0x21"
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
