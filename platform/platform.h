// The BIOS, DOS and hardware services that the portable code calls; one of
// platform/dos (the real machine) or platform/model (the host's PC model) is
// linked in behind it.
#pragma once

#include <cstdint>

// INT 10h: the registers are loaded, the service runs, and the registers it
// returned come back.
struct video_registers {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
};
video_registers video_call(video_registers in);

// INT 10h 0Fh: the video mode, which tells the text buffer shown.
uint8_t video_mode();

// INT 16h: 00h takes the next key word (scan code high, character low),
// 01h tells whether one waits without taking it.
uint16_t read_key();
bool key_waiting();

// INT 28h, the DOS idle interrupt.
void dos_idle();

// INT 21h file services. A set carry means failure, with the error code in ax.
struct dos_result {
    uint16_t ax;
    uint16_t dx;
    bool carry;
};
constexpr uint8_t dos_read_access = 0;
constexpr uint8_t dos_from_start = 0;
constexpr uint8_t dos_from_current = 1;

dos_result dos_open_file(const char* path, uint8_t access);          // 3Dh: ax = handle
dos_result dos_read_file(uint16_t handle, void* buffer, uint16_t count);  // 3Fh: ax = bytes read
dos_result dos_move_file_pointer(uint16_t handle, uint8_t method, int32_t offset);  // 42h: dx:ax
void dos_close_file(uint16_t handle);                                 // 3Eh
dos_result dos_device_information(uint16_t handle);  // 4400h: dx = the handle's device information
constexpr uint16_t dos_device_flag = 0x80;  // in it: a device, not a file

// Memory outside the program's segment, by segment and offset: the text
// buffers. Every access names its segment; no other code relies on a segment
// register that one of them loads.
void poke_far(uint16_t segment, uint16_t offset, uint8_t value);
void copy_from_far(void* destination, uint16_t segment, uint16_t offset, uint16_t count);
void copy_to_far(uint16_t segment, uint16_t offset, const void* source, uint16_t count);
