// topicpop-view: a help library shown in a terminal as TOPICPOP shows it,
// by TOPICPOP's own browser over the PC model.
#include <deque>
#include <iostream>
#include <set>
#include <string>

#include "startup/version.h"
#include "tools/common/command_line.h"
#include "platform/model/host_pc.h"
#include "tools/check/folder_files.h"
#include "tools/common/help_drive.h"
#include "tools/common/key_names.h"
#include "tools/common/standard_output.h"
#include "tools/common/text_wrap.h"
#include "tools/view/screen_text.h"
#include "tools/view/stop_signal.h"
#include "tools/view/terminal.h"
#include "tools/view/viewer_session.h"

namespace {

// No terminal and an unreadable file share status 1, as the text printed by --help says.
constexpr int status_done = 0, status_no_terminal = 1, status_not_a_file = 1, status_usage = usage_status;
// Added to the signal's number: an interrupt from Ctrl+C, signal 2, ends with 130.
constexpr int status_signal_base = 128;
constexpr size_t help_width = 79;

constexpr char usage[] =
    "usage: topicpop-view [--keys \"KEY ...\"] [--dump] FOLDER\n"
    "       topicpop-view --help | --version\n";

constexpr char help[] =
    "Shows the help library in FOLDER as TOPICPOP shows it over a DOS prompt, by\n"
    "running TOPICPOP's own browser on a model of the PC. The window is up at the\n"
    "start.\n"
    "\n"
    "Keys: F1..F5 or 1..5, PgUp, PgDn, Home, Left, Right, Ctrl+Home (H where the\n"
    "terminal cannot send it) and Esc, as in TOPICPOP; every other key reaches\n"
    "TOPICPOP too, which ignores it, and any key closes the error box. Esc closes\n"
    "the window and shows the prompt below it; Ctrl+/ (or p) pops it up again;\n"
    "Esc again quits. q or Ctrl+C quits at any time, at the error box too.\n"
    "The terminal needs at least 80x26: the PC's screen and a line naming the keys.\n"
    "\n"
    "  --keys \"KEY ...\"  press these first, by name, separated by blanks, each\n"
    "                    once the screen before it is drawn; q, p and H are only\n"
    "                    letters here\n"
    "  --dump            no terminal: print the 80x25 screen after the keys, as\n"
    "                    UTF-8 text with trailing blanks dropped, and end\n"
    "  --help            this text\n"
    "  --version         TOPICPOP's version\n"
    "\n";

// --keys alone takes a value, so the argument after it is never read as the FOLDER.
constexpr option_spec options[] = {{"--keys", true}, {"--dump"}, {"--help"}, {"--version"}};

// For text whose length follows the key table; the help text above has its line breaks written in.
void print_wrapped(std::ostream& out, const std::string& text) {
    for (const std::string& line : wrap_words(text, help_width)) out << line << '\n';
}

// The --keys first, one at each wait, in order; then the rest's.
key_source scripted_first(std::deque<const help_key*>& script, const key_source& rest) {
    // The script is held by reference and used up key by key, so the deque must outlive the
    // session; rest is copied. The signal is looked at first, so a long script can't delay a stop.
    // The true in typed_keys ends the session.
    return [&script, rest](viewer_screen screen) -> typed_keys {
        if (stop_signal()) return {{}, true};
        if (script.empty()) return rest(screen);
        typed_keys typed{{script.front()}};
        script.pop_front();
        return typed;
    };
}

// Checks the whole command line, key names included, before it touches the model or the terminal,
// so a usage error leaves nothing to undo.
int view(int argc, char* argv[]) {
    command_line line = parse_command_line(argc, argv, options);
    if (!line.error.empty()) return report_usage_error(std::cerr, "topicpop-view", line.error, usage);
    if (line.has("--help")) {
        std::cout << usage << '\n' << help;
        print_wrapped(std::cout, "Key names: " + key_name_summary + ".");
        std::cout << "\nExit status: 0 at the end, 1 without a terminal or after a file that is not\n"
                     "one TOPICPOP can read (a link that loops, a FIFO, a device...), 2 for bad\n"
                     "usage, 128+N after signal N.\n";
        return status_done;
    }
    if (line.has("--version")) {
        std::cout << "topicpop-view, for TOPICPOP " << version_text << '\n';
        return status_done;
    }
    if (line.folder.empty()) {
        std::cerr << usage;
        return status_usage;
    }
    std::string key_text;
    // The blank keeps keys of separate options apart: --keys F1 --keys PgDn becomes "F1 PgDn " and
    // not "F1PgDn".
    for (const std::string& keys : line.values("--keys")) key_text += keys + " ";
    key_script parsed = parse_keys(key_text);
    if (!parsed.unknown.empty()) {
        std::cerr << "topicpop-view: no key named " << parsed.unknown << "\n";
        print_wrapped(std::cerr, "The names: " + key_name_summary + ".");
        return status_usage;
    }
    std::string error;
    if (!mount_help_folder(line.folder, error)) {
        std::cerr << "topicpop-view: " << error << '\n';
        return status_usage;
    }
    // Comes before the start-up and the session, so that the stop_signal() tests in the key source
    // and after the session have something to report.
    catch_stop_signals();
    start_topicpop();

    std::deque<const help_key*> script(parsed.keys.begin(), parsed.keys.end());
    int status = status_done;
    if (line.has("--dump")) {
        // This key source is reached only when the script is empty, so the screen printed is the
        // one after the last key, or the first screen without --keys. It ends the session at once,
        // so the screen is printed one time. A signal during the script ends the session with
        // nothing printed.
        run_viewer_session(scripted_first(script, [](viewer_screen) -> typed_keys {
            std::cout << screen_text();
            return {{}, true};
        }));
    } else if (std::unique_ptr<terminal> shown = terminal::open()) {
        // The terminal is held by reference, which is good because the session returns before
        // shown goes out of scope. It is destroyed at the end of this branch, ahead of the
        // messages written below.
        run_viewer_session(scripted_first(script, [&](viewer_screen screen) { return shown->wait_keys(screen); }));
    } else {
        status = status_no_terminal;
    }
    // A signal outranks the other outcomes: its status is returned and the unreadable files are
    // not listed.
    if (stop_signal()) return status_signal_base + stop_signal();
    // The box showed what TOPICPOP shows; what stood in the file's place is
    // the author's to mend, as the checker says too.
    std::set<std::string> told;
    // A path may have been opened several times while browsing; the set lets each be reported
    // once, with the kind recorded first. Any such path makes the status 1, after --dump as well.
    for (const auto& [path, kind] : host_pc.unreadable_opens)
        if (told.insert(path).second) {
            std::cerr << "topicpop-view: " << path << " is " << kind_text(kind) << ": TOPICPOP shows \"Can't open file\"\n";
            status = status_not_a_file;
        }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must precede view(), whose --dump and help output goes through std::cout. If writing fails,
    // a status of 0 becomes 1, while 2 or 128+N is passed on unchanged.
    watch_standard_output();
    return standard_output_status(view(argc, argv), "topicpop-view");
}
