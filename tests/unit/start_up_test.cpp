// Start-up on the host: sign-on, usage, help path and the first file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "helpfiles/help_path.h"
#include "platform/model/host_pc.h"
#include "startup/command_tail.h"
#include "startup/start_up.h"

namespace {

// What the teletype left on the screen, rows joined by newlines, trailing
// blanks dropped.
std::string screen_text() {
    std::string all;
    for (int r = 0; r < screen_rows; ++r) {
        std::string row = host_pc.row_text(r);
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
        // is erased. The same holds below for an empty screen. Blank rows above the text stay,
        // which is why sign_on starts with a newline.
        row.erase(row.find_last_not_of(' ') + 1);
        all += row + "\n";
    }
    all.erase(all.find_last_not_of('\n') + 1);
    return all;
}

// Resets the model but not the portable state, so help_files carries over from one run to the next
// and start_up has to fill it afresh.
int run(std::vector<std::string> args) {
    host_pc.reset();
    std::vector<char*> argv;
    // Static, so that the strings argv points to outlive the call, until the next run replaces
    // them.
    static std::vector<std::string> storage;
    storage = std::move(args);
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    return start_up(int(storage.size()), argv.data());
}

const char* const sign_on =
    "\n TopicPop, pop-up help for whatever program runs.\nVersion 2.10.\n\nPop up with ^? (Ctrl?).";

}  // namespace

TEST(StartUp, WrongArgumentCountsPrintUsageAndFail) {
    for (auto args : {std::vector<std::string>{"TOPICPOP"}, {"TOPICPOP", "A", "B"}}) {
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(screen_text(), std::string(sign_on) + "\n\n\n\nUsage:    TOPICPOP [/L] <help_path> | /U");
        EXPECT_FALSE(host_pc.kept_resident);
    }
}

// The directory and one backslash, its own where it ends in one, for every
// form a DOS directory is written in.
TEST(StartUp, HelpPathGetsOneBackslash) {
    for (std::string directory : {"", "C:", "HELP", "C:HELP", "\\HELP", "C:\\HELP", "C:\\TOPICPOP\\HELP", "..\\HELP"})
        for (bool own_backslash : {false, true}) {
            const std::string argument = directory + (own_backslash ? "\\" : "");
            SCOPED_TRACE("argument [" + argument + "]");
            const std::string path = directory + "\\";
            EXPECT_EQ(run({"TOPICPOP", argument}), 0);
            EXPECT_EQ(help_files.help_path, path);
            EXPECT_EQ(help_files.file_slot, path.size());
            EXPECT_STREQ(help_files.home_name, "mainhelp.mnu");
            EXPECT_STREQ(help_files.previous_name, "mainhelp.mnu");
            EXPECT_TRUE(host_pc.kept_resident);
            EXPECT_EQ(screen_text(), sign_on);
        }
}

TEST(StartUp, DirectoryLongerThan72IsRefused) {
    // The limit applies before the backslash is added: 72 characters pass and become 73.
    EXPECT_EQ(run({"TOPICPOP", std::string(72, 'D')}), 0);
    EXPECT_EQ(run({"TOPICPOP", std::string(73, 'D')}), 1);
    EXPECT_FALSE(host_pc.kept_resident);
}

// No DOS directory holds a wildcard: such an argument gets the usage, and
// /? asks for it, so it is no failure; the short help that /? gets behind
// the usage the machine tier reads.
TEST(StartUp, WildcardArgumentsGetTheUsage) {
    struct {
        const char* argument;
        int status;
    } cases[] = {{"/?", 0}, {"/h?", 1}, {"C:\\HELP\\*.*", 1}, {"?", 1}, {"A*", 1}};
    const std::string usage = std::string(sign_on) + "\n\n\n\nUsage:    TOPICPOP [/L] <help_path> | /U";
    for (auto c : cases) {
        EXPECT_EQ(run({"TOPICPOP", c.argument}), c.status) << c.argument;
        std::string screen = screen_text();
        EXPECT_EQ(c.status ? screen : screen.substr(0, usage.size()), usage) << c.argument;
        EXPECT_FALSE(host_pc.kept_resident) << c.argument;
    }
}

TEST(CommandTail, SplitsAtBlanksAndTabsWithQuotesGrouping) {
    struct {
        const char* tail;
        // The arguments behind the program's name. A pair of quotes with nothing between them
        // makes an empty argument, while an empty tail makes none.
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {" C:\\HELP\r", {"C:\\HELP"}},
        {" \"\"\r", {""}},
        {"\ta  b\t\r", {"a", "b"}},
        {" \"my help\"x y\r", {"my helpx", "y"}},
    };
    for (auto& c : cases) {
        char buffer[128] = {};
        std::strcpy(buffer, c.tail);
        char name[] = "TOPICPOP";
        char* argv[most_arguments + 1];
        size_t length = std::strlen(c.tail);
        // The length leaves out the carriage return, as the count byte DOS puts before the tail
        // does.
        if (length && c.tail[length - 1] == '\r') --length;
        int count = split_command_tail(buffer, uint8_t(length), name, argv);
        // The count includes the name in argv[0]. A wrong one stops the test before argv is
        // indexed by it.
        ASSERT_EQ(count, int(c.arguments.size()) + 1) << c.tail;
        for (size_t i = 0; i < c.arguments.size(); ++i) EXPECT_EQ(argv[i + 1], c.arguments[i]) << c.tail;
        EXPECT_EQ(argv[count], nullptr);
    }
}
