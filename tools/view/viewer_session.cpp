// TOPICPOP's browser over the PC model, pop-up after pop-up.
#include "tools/view/viewer_session.h"

#include "browser/browser.h"
#include "platform/model/host_pc.h"

namespace {

constexpr uint16_t escape_key_word = 0x011B;

}  // namespace

void run_viewer_session(const next_key_source& next_key) {
    bool ending = false;
    // The browser's key wait issues the idle interrupt while the buffer is
    // empty: that is where the next key comes in.
    host_pc.on_idle = [&](pc_model& pc) {
        while (!ending) {
            const help_key* key = next_key(true);
            if (!key) break;
            // The resident core swallows the hot key, and starts no pop-up
            // inside one.
            if (key->pops_up) continue;
            pc.type_key(key->key_word);
            return;
        }
        // Esc until the browser returns: a first one may only close an error box.
        ending = true;
        pc.type_key(escape_key_word);
    };
    while (!ending) {
        browse_help();
        while (!ending) {
            const help_key* key = next_key(false);
            if (!key) ending = true;
            // Any other key would go to the program at the prompt.
            else if (key->pops_up) break;
        }
    }
    host_pc.on_idle = nullptr;
}
