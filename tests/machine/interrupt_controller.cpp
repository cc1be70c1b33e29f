// The 8259 model: priority, mask, in-service, EOI and OCW3 reads.
#include "tests/machine/interrupt_controller.h"

int interrupt_controller::deliverable() const {
    uint8_t waiting = requests & uint8_t(~mask);
    for (int line = 0; line < 8; ++line) {
        uint8_t bit = uint8_t(1u << line);
        if (in_service & bit) return -1;  // it and everything below it wait for its EOI
        if (waiting & bit) return line;
    }
    return -1;
}

uint8_t interrupt_controller::acknowledge(int line) {
    uint8_t bit = uint8_t(1u << line);
    requests &= uint8_t(~bit);
    in_service |= bit;
    return uint8_t(vector_base + line);
}

uint8_t interrupt_controller::read_port(uint16_t port) const {
    if (port == 0x21) return mask;
    return reads_in_service ? in_service : requests;
}

void interrupt_controller::write_port(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        mask = value;
        return;
    }
    if (value & 0x10) return;  // ICW1: the BIOS has initialised it; a reprogramming is not modelled
    if (value & 0x08) {        // OCW3
        if (value & 0x02) reads_in_service = value & 0x01;
        return;
    }
    switch (value >> 5) {      // OCW2
    case 1:                    // non-specific EOI: the highest-priority line in service
        for (int line = 0; line < 8; ++line)
            if (in_service & (1u << line)) {
                in_service &= uint8_t(~(1u << line));
                break;
            }
        ++ends_of_interrupt;
        break;
    case 3:                    // specific EOI
        in_service &= uint8_t(~(1u << (value & 7)));
        ++ends_of_interrupt;
        break;
    default: break;            // rotations are not used on the PC
    }
}
