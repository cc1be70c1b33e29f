// topicpop-view: a help library shown in a terminal as TOPICPOP shows it,
// by TOPICPOP's own browser over the PC model.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "startup/version.h"
#include "tools/common/help_drive.h"
#include "tools/common/key_names.h"
#include "tools/view/screen_text.h"
#include "tools/view/terminal.h"
#include "tools/view/viewer_session.h"

namespace {

constexpr int status_done = 0, status_no_terminal = 1, status_usage = 2;

constexpr char usage[] =
    "usage: topicpop-view [--keys \"KEY ...\"] [--dump] FOLDER\n"
    "       topicpop-view --help | --version\n";

constexpr char help[] =
    "Shows the help library in FOLDER as TOPICPOP shows it over a DOS prompt, by\n"
    "running TOPICPOP's own browser on a model of the PC. The window is up at the start.\n"
    "\n"
    "Keys: F1..F5 or 1..5, PgUp, PgDn, Home, Left, Right, Ctrl+Home (H where the\n"
    "terminal cannot send it) and Esc, as in TOPICPOP. Esc closes the window and shows\n"
    "the prompt below it; Ctrl+/ (or p) pops it up again; Esc again, q or Ctrl+C quits.\n"
    "The terminal needs at least 80x26: the PC's screen and a line naming the keys.\n"
    "\n"
    "  --keys \"KEY ...\"  press these first, by name, separated by blanks\n"
    "  --dump            no terminal: print the 80x25 screen after the keys, as UTF-8\n"
    "                    text with trailing blanks dropped, and end\n"
    "  --help            this text\n"
    "  --version         TOPICPOP's version\n"
    "\n"
    "Key names:";

void on_signal(int signal_number) {
    close_terminal();
    unmount_help_folder();
    _exit(128 + signal_number);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string folder, key_text;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage << '\n' << help;
            for (const help_key& k : key_names) std::cout << ' ' << k.name;
            std::cout << "\n\nExit status: 0 at the end, 1 without a terminal, 2 for bad usage.\n";
            return status_done;
        }
        if (arg == "--version") {
            std::cout << "topicpop-view, for TOPICPOP " << version_text << '\n';
            return status_done;
        }
        if (arg == "--dump") {
            dump = true;
        } else if (arg == "--keys" && i + 1 < argc) {
            key_text += std::string(argv[++i]) + " ";
        } else if (arg.starts_with("-") || !folder.empty()) {
            std::cerr << "topicpop-view: unexpected " << arg << "\n" << usage;
            return status_usage;
        } else {
            folder = arg;
        }
    }
    if (folder.empty()) {
        std::cerr << usage;
        return status_usage;
    }
    std::vector<const help_key*> parsed;
    std::string bad;
    if (!parse_keys(key_text, parsed, bad)) {
        std::cerr << "topicpop-view: no key named " << bad << "; the names are:";
        for (const help_key& k : key_names) std::cerr << ' ' << k.name;
        std::cerr << '\n';
        return status_usage;
    }
    std::string error;
    if (!mount_help_folder(folder, error)) {
        std::cerr << "topicpop-view: " << error << '\n';
        return status_usage;
    }
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(s, on_signal);
    start_topicpop();

    std::deque<const help_key*> script(parsed.begin(), parsed.end());
    // The --keys first, in order; nullptr once they are all pressed.
    auto next_scripted = [&]() -> const help_key* {
        if (script.empty()) return nullptr;
        const help_key* key = script.front();
        script.pop_front();
        return key;
    };
    if (dump) {
        run_viewer_session([&](bool) -> const help_key* {
            const help_key* key = next_scripted();
            if (!key) std::cout << screen_text();
            return key;
        });
        unmount_help_folder();
        return status_done;
    }
    if (!open_terminal()) {
        unmount_help_folder();
        return status_no_terminal;
    }
    run_viewer_session([&](bool window_up) -> const help_key* {
        const help_key* key = next_scripted();
        return key ? key : wait_terminal_key(window_up);
    });
    close_terminal();
    unmount_help_folder();
    return status_done;
}
