// Placeholder until key input is built.
#include "browser/key_input.h"

uint16_t wait_key() { return 0; }
void flush_keys() {}
