// The platform services of the host build, carried out by the PC model.
#include "platform/platform.h"

#include <cstring>

#include "host_pc.h"

// Platform calls act on this one shared machine. Video and keyboard calls load a fresh register
// set, run the model's service and pick the result out of it; file calls go straight to the
// model's file functions. Far memory calls turn segment and offset into a linear address of
// emulated memory, and those that write count their screen writes on the way.
pc_model host_pc;

namespace {

bool in_text_buffer(uint32_t address) {
    auto inside = [&](uint16_t segment) {
        uint32_t start = pc_model::linear(segment, 0);
        return address >= start && address < start + text_page_count * text_page_bytes;
    };
    return inside(colour_text_segment) || inside(mono_text_segment);
}

}  // namespace

video_registers video_call(video_registers in) {
    pc_registers r;
    r.ax = in.ax;
    r.bx = in.bx;
    r.cx = in.cx;
    r.dx = in.dx;
    host_pc.video_service(r);
    return {r.ax, r.bx, r.cx, r.dx};
}

uint8_t video_mode() {
    pc_registers r;
    r.ax = 0x0F00;
    host_pc.video_service(r);
    return r.al();
}

uint16_t read_key() {
    pc_registers r;
    r.ax = 0x0000;
    host_pc.keyboard_service(r);
    return r.ax;
}

bool key_waiting() {
    pc_registers r;
    r.ax = 0x0100;
    host_pc.keyboard_service(r);
    // The service reports an empty keyboard buffer by setting the zero flag.
    return !r.zero;
}

void dos_idle() { host_pc.idle_interrupt(); }

dos_result dos_open_file(const char* path, uint8_t access) {
    auto f = host_pc.open_file(path, access);
    return {f.ax, f.dx, f.carry};
}

dos_result dos_read_file(uint16_t handle, void* buffer, uint16_t count) {
    auto f = host_pc.read_file(handle, static_cast<uint8_t*>(buffer), count);
    return {f.ax, f.dx, f.carry};
}

dos_result dos_move_file_pointer(uint16_t handle, uint8_t method, int32_t offset) {
    // The new position comes back split: 0x12345 gives ax 0x2345 and dx 1.
    auto f = host_pc.move_file_pointer(handle, method, offset);
    return {f.ax, f.dx, f.carry};
}

void dos_close_file(uint16_t handle) { host_pc.close_file(handle); }

dos_result dos_device_information(uint16_t handle) {
    auto f = host_pc.device_information(handle);
    return {f.ax, f.dx, f.carry};
}

void poke_far(uint16_t segment, uint16_t offset, uint8_t value) {
    uint32_t address = pc_model::linear(segment, offset);
    if (in_text_buffer(address)) ++host_pc.screen_writes;
    host_pc.write8(address, value);
}

void copy_from_far(void* destination, uint16_t segment, uint16_t offset, uint16_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    // The offset wraps within its segment: from 0xFFFE, four bytes come from 0xFFFE, 0xFFFF, 0 and
    // 1.
    for (uint16_t i = 0; i < count; ++i) to[i] = host_pc.read8(pc_model::linear(segment, uint16_t(offset + i)));
}

void copy_to_far(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
    auto* from = static_cast<const uint8_t*>(source);
    // A whole copy counts as one screen write, judged by its first byte, where poke_far counts one
    // for each byte; an empty copy counts none.
    if (count && in_text_buffer(pc_model::linear(segment, offset))) ++host_pc.screen_writes;
    for (uint16_t i = 0; i < count; ++i) host_pc.write8(pc_model::linear(segment, uint16_t(offset + i)), from[i]);
}
