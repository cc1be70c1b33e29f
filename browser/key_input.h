// Keystrokes from the BIOS keyboard buffer, with the idle interrupt while
// waiting.
#pragma once

#include <cstdint>

// Scan code high, character low.
uint16_t wait_key();
void flush_keys();
