// The previewer's terminal through ncurses: the model's 80x25 screen in
// IBM PC glyphs and colours, the key line below it, and keys by name.
#pragma once

#include "tools/common/key_names.h"

// False when the terminal cannot be used; the reason is printed.
bool open_terminal();
// Gives the terminal back as it was found; harmless when already closed.
void close_terminal();
// Draws the model's screen and the key line, then waits for a key the
// window (or the closed window) understands; nullptr when the user quits.
const help_key* wait_terminal_key(bool window_up);
