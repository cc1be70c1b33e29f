// The machine's I/O ports: the interrupt controller at 20h/21h and the
// keyboard interface at 60h/61h, and the interrupt lines behind them.
#include "tests/machine/machine.h"

uint32_t pc_machine::on_port_in(uc_engine*, uint32_t port, int size, void* self) {
    auto& m = *static_cast<pc_machine*>(self);
    switch (port) {
    case 0x20:
    case 0x21: return m.pic.read_port(uint16_t(port));
    case 0x60: return m.port_60h;
    case 0x61: return m.port_61h;
    default: return size == 1 ? 0xFF : 0xFFFF;  // nothing answers
    }
}

void pc_machine::on_port_out(uc_engine*, uint32_t port, int, uint32_t value, void* self) {
    auto& m = *static_cast<pc_machine*>(self);
    switch (port) {
    case 0x20:
    case 0x21:
        m.pic.write_port(uint16_t(port), uint8_t(value));
        m.feed_keyboard();
        break;
    case 0x61:
        // Bit 7 high then low again acknowledges the byte; the byte stays
        // readable at 60h until the next one.
        if (value & 0x80) ++m.keyboard_acknowledgements;
        m.port_61h = uint8_t(value);
        break;
    default: break;
    }
}

void pc_machine::raise_irq(int line) { pic.request(line); }

void pc_machine::press_key(std::initializer_list<uint8_t> scan_codes) {
    keyboard_queue.insert(keyboard_queue.end(), scan_codes.begin(), scan_codes.end());
    feed_keyboard();
}

// The next byte reaches port 60h once the interrupt of the previous one has
// been taken and ended.
void pc_machine::feed_keyboard() {
    constexpr uint8_t keyboard_line = 1u << 1;
    if (keyboard_queue.empty() || (pic.requests & keyboard_line) || (pic.in_service & keyboard_line)) return;
    port_60h = keyboard_queue.front();
    keyboard_queue.pop_front();
    raise_irq(1);
}
