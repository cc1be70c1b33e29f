// topicpop-view in a real terminal: a detached tmux session of 80x26 gets
// the keys, and its screen must be the model's for the same keys (the
// --dump output); quitting gives the shell its terminal back unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "tool_run.h"
#include "tools/common/key_names.h"

namespace {

// Every wait is for something to appear; this is how long before giving up.
constexpr auto patience = std::chrono::seconds(20);

const std::string samples = SOURCE_DIR "/samples";

// How tmux's send-keys names a key of the table.
std::string tmux_key(const help_key& key) {
    std::string name = key.name;
    if (name == "Esc") return "Escape";
    if (name.starts_with("Ctrl+")) return "C-" + name.substr(5);
    return name;
}

std::string trimmed(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));
    return lines;
}

// A shell in a detached tmux session on a server of its own.
class tmux_terminal {
public:
    tmux_terminal(int columns, int rows)
        : server("topicpop-test-" + std::to_string(getpid()) + "-" + std::to_string(++count)) {
        run_command(tmux("new-session -d -s view -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                         " 'env LANG=C.UTF-8 PS1=\"$ \" bash --norc --noprofile'"));
    }
    ~tmux_terminal() { run_command(tmux("kill-server")); }

    void send(const std::string& tmux_key_name) { run_command(tmux("send-keys -t view " + tmux_key_name)); }
    void type_line(const std::string& text) {
        run_command(tmux("send-keys -t view -l '" + text + "'"));
        send("Enter");
    }
    std::vector<std::string> screen() { return lines_of(run_command(tmux("capture-pane -p -t view")).output); }
    void resize(int columns, int rows) {
        run_command(tmux("resize-window -t view -x " + std::to_string(columns) + " -y " + std::to_string(rows)));
    }
    // The program the shell runs in the pane; 0 while there is none.
    int program_pid() {
        std::string shell = run_command(tmux("display -p -t view '#{pane_pid}'")).output;
        return std::atoi(run_command("pgrep -P " + shell).output.c_str());
    }
    bool wait_for_row(const std::string& text) {
        return wait_for([&](const auto& rows) { return std::find(rows.begin(), rows.end(), text) != rows.end(); });
    }

    // Polls the screen until condition holds; false after the patience.
    bool wait_for(const std::function<bool(const std::vector<std::string>&)>& condition) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition(screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool wait_for_text(const std::string& text) {
        return wait_for([&](const auto& rows) {
            for (const auto& row : rows)
                if (row.find(text) != std::string::npos) return true;
            return false;
        });
    }

private:
    std::string tmux(const std::string& command) const { return "tmux -L " + server + " -f /dev/null " + command; }
    std::string server;
    static inline int count = 0;
};

std::vector<std::string> dumped_screen(const std::string& keys, const std::string& folder = samples) {
    command_result r = run_command(VIEW_TOOL " --keys '" + keys + "' --dump " + folder);
    EXPECT_EQ(r.status, 0) << r.output;
    return lines_of(r.output);
}

struct terminal_case {
    const char* name;
    std::vector<std::string> keys;
    std::string quit = "q";  // as tmux names it
};

// Its screen is the dump's for these keys: the 25 rows, polled until they come.
void expect_screen(tmux_terminal& terminal, const std::vector<std::string>& expected) {
    ASSERT_EQ(expected.size(), 25u);
    bool same = terminal.wait_for([&](const auto& rows) {
        return rows.size() >= 25 && std::equal(expected.begin(), expected.end(), rows.begin());
    });
    if (same) return;
    auto rows = terminal.screen();
    for (size_t r = 0; r < 25; ++r) EXPECT_EQ(r < rows.size() ? rows[r] : "", expected[r]) << "row " << r;
}

}  // namespace

TEST(TerminalPreviewer, ShowsTheModelScreenAndRestoresTheTerminal) {
    const terminal_case cases[] = {
        {"the main menu at the start", {}},
        {"a page and the next", {"F2", "PgDn"}},
        {"digits as the function keys", {"3", "1"}},
        {"Ctrl+Home, then Home from a page", {"F3", "Ctrl+Home", "F1", "Home"}},
        {"Left and Right", {"F3", "Left", "Right"}},
        {"Esc shows the prompt below the window", {"F1", "Esc"}},
        {"Ctrl+/ pops the window up again", {"F1", "Esc", "Ctrl+/"}},
        {"Ctrl+C quits", {"F2"}, "C-c"},
    };
    const std::string marker = "shell screen before the previewer";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tmux_terminal terminal(80, 26);
        std::string folder = std::filesystem::temp_directory_path() / ("topicpop-stty-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        terminal.type_line("stty -a > " + folder + "/before; echo " + marker);
        ASSERT_TRUE(terminal.wait_for([&](const auto& rows) {
            return std::find(rows.begin(), rows.end(), marker) != rows.end();
        }));
        terminal.type_line(VIEW_TOOL " " + samples + "; stty -a > " + folder + "/after; echo previewer ended");
        ASSERT_TRUE(terminal.wait_for_text("F1-F5 or 1-5")) << "the previewer did not start";

        std::string key_list;
        for (const auto& name : c.keys) {
            const help_key* key = find_key(name);
            ASSERT_NE(key, nullptr) << name;
            terminal.send(tmux_key(*key));
            key_list += name + " ";
        }
        expect_screen(terminal, dumped_screen(key_list));

        terminal.send(c.quit);
        ASSERT_TRUE(terminal.wait_for([](const auto& rows) {
            return std::find(rows.begin(), rows.end(), "previewer ended") != rows.end();
        }));
        auto rows = terminal.screen();
        EXPECT_NE(std::find(rows.begin(), rows.end(), marker), rows.end()) << "the shell's screen is not back";
        EXPECT_EQ(run_command("cat " + folder + "/after").output, run_command("cat " + folder + "/before").output)
            << "stty -a differs after the previewer";
        std::filesystem::remove_all(folder);
    }
}

// Keys pressed while it says so are not kept for later; the message breaks
// between words at any width.
TEST(TerminalPreviewer, SaysWhenTheTerminalIsTooSmallAndIgnoresKeysMeanwhile) {
    {
        tmux_terminal terminal(79, 26);
        terminal.type_line(VIEW_TOOL " " + samples);
        EXPECT_TRUE(terminal.wait_for_text("needs a terminal of at least 80x26; this one is 79x26"));
        terminal.send("F1");
        terminal.send("PgDn");
        terminal.send("H");
        terminal.type_line("");  // a key the previewer reads after those
        terminal.resize(80, 26);
        EXPECT_TRUE(terminal.wait_for_text("F1-F5 or 1-5"));
        expect_screen(terminal, dumped_screen(""));
        terminal.send("q");
    }
    {
        tmux_terminal terminal(40, 26);
        terminal.type_line("clear; " VIEW_TOOL " " + samples);
        ASSERT_TRUE(terminal.wait_for_text("this one is 40x26."));
        auto rows = terminal.screen();
        rows.resize(4);
        EXPECT_EQ(rows, (std::vector<std::string>{"topicpop-view needs a terminal of at", "least 80x26; this one is 40x26.", "",
                                                  "Make it larger, or press q to quit."}));
        terminal.send("q");
        EXPECT_TRUE(terminal.wait_for_row("$"));
    }
}

// As on DOS, any key closes the error box, letters and the previewer's
// stand-ins too; its key line says so.
TEST(TerminalPreviewer, AnyKeyClosesTheErrorBox) {
    const std::string library = SOURCE_DIR "/tests/fixtures/library";
    for (const char* key : {"Space", "Enter", "a", "p", "H", "F9", "Escape"}) {
        SCOPED_TRACE(key);
        tmux_terminal terminal(80, 26);
        terminal.type_line(VIEW_TOOL " " + library);
        ASSERT_TRUE(terminal.wait_for_text("F1-F5 or 1-5"));
        terminal.send("F5");  // a missing page
        ASSERT_TRUE(terminal.wait_for_text("Any key closes the box, as in TOPICPOP; but q quits the previewer"));
        terminal.send(key);
        expect_screen(terminal, dumped_screen("F5 Space", library));
        EXPECT_TRUE(terminal.wait_for_text("F1-F5 or 1-5"));
        terminal.send("q");
    }
}

// Keys that come faster than the window is drawn wait in the keyboard
// buffer, as on DOS: the key that closes the error box, then the rest,
// which the way back to the main menu throws away as TOPICPOP does.
TEST(TerminalPreviewer, KeysTypedAheadAreTheBiosBuffers) {
    const std::string library = SOURCE_DIR "/tests/fixtures/library";
    tmux_terminal terminal(80, 26);
    // Without job control, so that the shell leaves the terminal alone while the previewer is stopped.
    terminal.type_line("set +m; clear; " VIEW_TOOL " " + library);
    ASSERT_TRUE(terminal.wait_for_text("F1-F5 or 1-5"));
    int pid = terminal.program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGSTOP);
    for (const char* key : {"F5", "Space", "F2"}) terminal.send(key);
    kill(pid, SIGCONT);
    expect_screen(terminal, dumped_screen("F5 Space", library));
    terminal.send("q");
}

// A stop signal ends it at once, from its wait, and the terminal is given back.
TEST(TerminalPreviewer, StopSignalEndsItAndRestoresTheTerminal) {
    const std::string folder = std::filesystem::temp_directory_path() / ("topicpop-signal-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        tmux_terminal terminal(80, 26);
        terminal.type_line("stty -a > " + folder + "/before");
        terminal.type_line(VIEW_TOOL " " + samples + "; echo status $?; stty -a > " + folder + "/after; echo done");
        ASSERT_TRUE(terminal.wait_for_text("F1-F5 or 1-5"));
        int pid = terminal.program_pid();
        ASSERT_GT(pid, 0);
        kill(pid, signal_number);
        ASSERT_TRUE(terminal.wait_for_row("done"));
        EXPECT_TRUE(terminal.wait_for_row("status " + std::to_string(128 + signal_number)));
        EXPECT_EQ(run_command("cat " + folder + "/after").output, run_command("cat " + folder + "/before").output);
    }
    std::filesystem::remove_all(folder);
}

// A terminal that terminfo does not know, or that cannot move its cursor,
// gets the previewer's own words and exit status 1: not curses's message,
// nor one unreadable line.
TEST(TerminalPreviewer, SaysWhyItCannotUseTheTerminal) {
    const struct {
        const char* environment;
        const char* says;
    } cases[] = {
        {"-u TERM", "topicpop-view: TERM is not set, so the terminal is unknown"},
        {"TERM=xyzzy", "topicpop-view: terminfo does not know the terminal \"xyzzy\" of TERM"},
        {"TERM=dumb", "topicpop-view: the terminal \"dumb\" of TERM cannot move its cursor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        tmux_terminal terminal(80, 26);
        terminal.type_line("env " + std::string(c.environment) + " " VIEW_TOOL " " + samples + "; echo status=$?");
        EXPECT_TRUE(terminal.wait_for_text("status=")) << "no end";
        EXPECT_TRUE(terminal.wait_for_row("status=1"));
        EXPECT_TRUE(terminal.wait_for_text(c.says));
    }
}
