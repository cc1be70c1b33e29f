// The previewer's terminal through ncurses: the model's 80x25 screen in
// IBM PC glyphs and colours, the key line below it, and the terminal's keys
// as the PC keys TOPICPOP would get.
#pragma once

#include <map>
#include <memory>

#include "tools/view/viewer_session.h"

class terminal {
public:
    // nullptr when there is no terminal to use; the reason is printed.
    static std::unique_ptr<terminal> open();
    // Gives the terminal back as it was found.
    ~terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    // Draws the model's screen and the key line for what it shows, then
    // waits: every key typed by then, or quit (q, Ctrl+C, Esc while the
    // window is closed, a stop signal, the terminal gone). While the
    // terminal is too small it says so and ignores every other key.
    typed_keys wait_keys(viewer_screen screen);

private:
    terminal() = default;
    bool draw(viewer_screen screen);  // false while too small
    short colour_pair(int foreground, int background);
    const help_key* translate(int code, viewer_screen screen) const;

    std::map<int, const help_key*> modified_keys;  // the terminal's codes for Ctrl+Home and the like
    std::map<int, short> pairs;                    // colour pairs made so far, by PC colours
};
