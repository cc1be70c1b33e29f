// Key input: polling, so other resident programs get the idle interrupt
// while the window waits.
#include "browser/key_input.h"

#include "platform/platform.h"

[[gnu::noinline]] uint16_t wait_key() {
    while (!key_waiting()) dos_idle();
    return read_key();
}

// Only the keys that wait already: no idle call.
void flush_keys() {
    while (key_waiting()) read_key();
}
