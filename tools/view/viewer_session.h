// TOPICPOP's browser over the PC model, pop-up after pop-up, with its keys
// from a script or a terminal: the one loop both modes of the previewer run.
#pragma once

#include <functional>
#include <vector>

#include "tools/common/key_names.h"

// What TOPICPOP shows while it waits for a key.
enum class viewer_screen {
    closed,     // the window is closed over the prompt
    window,     // a menu or a page
    error_box,  // "Strike any key to continue."
};

// The keys typed since the last look, oldest first, or the user's wish to
// quit (which drops any keys with it).
struct typed_keys {
    std::vector<const help_key*> keys;
    bool quit = false;
};

// Asked whenever TOPICPOP waits for a key, with the screen it shows; waits
// until there is a key or the user quits. Keys that come together reach
// the keyboard buffer together, as typed faster than the screen is drawn.
using key_source = std::function<typed_keys(viewer_screen)>;

// Pops the window up at once, as the hot key would, and returns once the
// user quits: an Esc closes whatever is open first.
void run_viewer_session(const key_source& next_keys);
