// topicpop-view in a real terminal: a detached tmux session of 80x26 gets
// the keys, and its screen must be the model's for the same keys (the
// --dump output); quitting gives the shell its terminal back unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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

std::vector<std::string> dumped_screen(const std::string& keys) {
    command_result r = run_command(VIEW_TOOL " --keys '" + keys + "' --dump " + samples);
    EXPECT_EQ(r.status, 0) << r.output;
    return lines_of(r.output);
}

struct terminal_case {
    const char* name;
    std::vector<std::string> keys;
    std::string quit = "q";  // as tmux names it
};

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
        std::vector<std::string> expected = dumped_screen(key_list);
        ASSERT_EQ(expected.size(), 25u);
        bool same = terminal.wait_for([&](const auto& rows) {
            return rows.size() >= 25 && std::equal(expected.begin(), expected.end(), rows.begin());
        });
        if (!same) {
            auto rows = terminal.screen();
            for (size_t r = 0; r < 25; ++r)
                EXPECT_EQ(r < rows.size() ? rows[r] : "", expected[r]) << "row " << r;
        }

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

TEST(TerminalPreviewer, SaysWhenTheTerminalIsTooSmall) {
    tmux_terminal terminal(79, 26);
    terminal.type_line(VIEW_TOOL " " + samples);
    EXPECT_TRUE(terminal.wait_for_text("needs a terminal of at least 80x26; this one is 79x26"));
    terminal.send("q");
}
