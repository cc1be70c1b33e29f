// TOPICPOP's browser over the PC model, pop-up after pop-up.
#include "tools/view/viewer_session.h"

#include <algorithm>
#include <cstring>

#include "browser/browser.h"
#include "browser/open_failure.h"
#include "platform/model/host_pc.h"

namespace {

constexpr uint16_t escape_key_word = 0x011B;

// Only the error box writes its last line there, inside either window.
viewer_screen window_screen() {
    size_t length = std::strlen(strike_any_key);
    return host_pc.row_text(strike_key_row, strike_key_column, strike_key_column + int(length) - 1) == strike_any_key
               ? viewer_screen::error_box
               : viewer_screen::window;
}

}  // namespace

void run_viewer_session(const key_source& next_keys) {
    bool ending = false;
    // The browser's key wait issues the idle interrupt while the buffer is
    // empty: that is where the next keys come in.
    host_pc.on_idle = [&](pc_model& pc) {
        if (!ending) {
            typed_keys typed = next_keys(window_screen());
            ending = typed.quit;
            // The resident core swallows the hot key, and starts no pop-up
            // inside one; a full buffer drops the rest, as the BIOS does.
            if (!ending) {
                for (const help_key* key : typed.keys)
                    if (!key->pops_up) pc.type_key(key->key_word);
                return;
            }
        }
        // Esc until the browser returns: a first one may only close an error box.
        pc.key_buffer.clear();
        pc.type_key(escape_key_word);
    };
    while (!ending) {
        browse_help();
        // What the browser left in the buffer goes to the program at the prompt.
        host_pc.key_buffer.clear();
        while (!ending) {
            typed_keys typed = next_keys(viewer_screen::closed);
            ending = typed.quit;
            // Any other key goes to the program at the prompt; those typed
            // with the hot key, before the window is up, the pop-up's own
            // flush throws away.
            if (!ending && std::any_of(typed.keys.begin(), typed.keys.end(),
                                       [](const help_key* key) { return key->pops_up; }))
                break;
        }
    }
    host_pc.on_idle = nullptr;
}
