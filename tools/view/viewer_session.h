// TOPICPOP's browser over the PC model, pop-up after pop-up, with its keys
// from a script or a terminal: the one loop both modes of the previewer run.
#pragma once

#include <functional>

#include "tools/common/key_names.h"

// Asked whenever TOPICPOP waits for a key: with window_up while the
// browser waits, without it while the window is closed over the prompt.
// nullptr ends the session: an Esc closes whatever is open first.
using next_key_source = std::function<const help_key*(bool window_up)>;

// Pops the window up at once, as the hot key would, and returns at the end.
void run_viewer_session(const next_key_source& next_key);
