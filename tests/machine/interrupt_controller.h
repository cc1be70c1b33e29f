// The PC's 8259 interrupt controller, as the BIOS leaves it programmed:
// vectors 08h-0Fh, fixed priority (IRQ 0 highest), fully nested, edge
// triggered. Ports 20h and 21h.
#pragma once

#include <cstdint>

struct interrupt_controller {
    uint8_t requests = 0;    // IRR
    uint8_t in_service = 0;  // ISR
    uint8_t mask = 0xFC;     // IMR: the timer and the keyboard open
    bool reads_in_service = false;  // what port 20h reads, chosen by OCW3
    uint32_t ends_of_interrupt = 0;

    static constexpr uint8_t vector_base = 0x08;

    void request(int line) { requests |= uint8_t(1u << line); }
    // The line the CPU would be given now: the highest-priority unmasked
    // request above every line in service; -1 for none.
    int deliverable() const;
    // The CPU takes the line: from requested to in service. Returns its vector.
    uint8_t acknowledge(int line);

    uint8_t read_port(uint16_t port) const;
    void write_port(uint16_t port, uint8_t value);
};
