// The three tools' command lines as a user mistypes them: usage, exit
// status, --help and --version, one table over the tools.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "startup/version.h"
#include "tool_run.h"

namespace {

// The name is what the tool calls itself in its messages; the path, from a macro set by the build,
// is what the shell runs.
struct tool {
    const char* name;
    const char* path;
};
constexpr tool checker{"topicpop-check", CHECK_TOOL}, previewer{"topicpop-view", VIEW_TOOL},
    builder{"topicpop-build", BUILD_TOOL};
constexpr tool every_tool[] = {checker, previewer, builder};

}  // namespace

// Mistakes in the arguments or the folder must end with status 2, a missing terminal with 1, and
// --help with 0.
TEST(ToolUsage, MistakesAndHelp) {
    struct {
        tool t;
        // Goes to the shell as it stands, so quotes group words and "< /dev/null" redirects the
        // tool's input.
        const char* arguments;
        int status;
        // Only the beginning is compared, so the rest of a usage text may change. Where the entry
        // ends in a line break, the first line is fixed to its end.
        const char* output_begins;
    } cases[] = {
        {checker, "", 2, "usage: topicpop-check"},
        {checker, "--bogus lib", 2, "topicpop-check: unknown option --bogus\nusage: topicpop-check"},
        {checker, "one two", 2, "topicpop-check: only one FOLDER\nusage: topicpop-check"},
        {checker, "/nonexistent/folder", 2, "topicpop-check: /nonexistent/folder is not a folder"},
        {checker, "--help", 0, "usage: topicpop-check"},
        {previewer, "", 2, "usage: topicpop-view"},
        {previewer, "--keys 'F1 F11' --dump " SOURCE_DIR "/samples", 2, "topicpop-view: no key named F11\n"},
        {previewer, "--bogus " SOURCE_DIR "/samples", 2, "topicpop-view: unknown option --bogus\nusage: topicpop-view"},
        {previewer, "one two", 2, "topicpop-view: only one FOLDER\nusage: topicpop-view"},
        {previewer, "--dump --keys", 2, "topicpop-view: --keys needs a value\nusage: topicpop-view"},
        {previewer, "--dump /nonexistent/folder", 2, "topicpop-view: /nonexistent/folder is not a folder"},
        {previewer, SOURCE_DIR "/samples < /dev/null", 1, "topicpop-view: not a terminal"},
        {previewer, "--help", 0, "usage: topicpop-view"},
        {builder, "", 2, "usage: topicpop-build"},
        {builder, "--bogus a.md", 2, "topicpop-build: unexpected --bogus"},
        {builder, "a.md b.md", 2, "topicpop-build: unexpected b.md"},
        {builder, "a.md -o", 2, "topicpop-build: -o needs a folder"},
        {builder, "/nonexistent/help.md", 2, "topicpop-build: /nonexistent/help.md is not a file"},
        {builder, SOURCE_DIR "/samples", 2, "topicpop-build: " SOURCE_DIR "/samples is not a file\n"},
        {builder, "--help", 0, "usage: topicpop-build"},
    };
    for (const auto& c : cases) {
        // With empty arguments only a blank follows the path, which runs the tool with none.
        command_result r = run_command(std::string(c.t.path) + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.t.name << " " << c.arguments;
        EXPECT_TRUE(r.output.starts_with(c.output_begins)) << c.t.name << " " << c.arguments << ": " << r.output;
    }
}

TEST(ToolUsage, EveryToolAlike) {
    // In the first check the redirection stands inside the parentheses and so applies to the tool:
    // an error written to standard output would remain in the result and fail the comparison with
    // "".
    for (const tool& t : every_tool) {
        // Usage errors go to standard error only; --help fits 79 columns.
        EXPECT_EQ(run_command("(" + std::string(t.path) + " --bogus 2>/dev/null)").output, "") << t.name;
        std::istringstream help(run_command(std::string(t.path) + " --help").output);
        // No help at all would pass this loop; the --help cases in the table above rule that out.
        for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 79u) << t.name << ": " << line;
        // The whole output is compared, line break included, so nothing else may be printed.
        EXPECT_EQ(run_command(std::string(t.path) + " --version").output,
                  std::string(t.name) + ", for TOPICPOP " + version_text + "\n");
    }
}
