// A rebuild stopped at each step that changes a file, by a kill or a stop
// signal, or with that step failing, and two builds at once: the folder
// holds the old library or the new one, whole, once the next check has
// finished or undone what a stopped build left, and a build never works in
// a folder another one holds. The steps are found and stopped by strace,
// which needs no root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Pages replaced, added and removed, a sub-folder made and one removed:
// the switch between these takes every kind of step.
const std::string old_source =
    "# Help\n\n## One\n\nText one.\n\n## Two\n\nText two.\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n";
const std::string new_source = "# Help\n\n## One\n\nNew one.\n\n## Three {#more\\tri.txt}\n\nText three.\n";
const std::string build_new = BUILD_TOOL " source.md -o lib";

// The system calls that may change a file, and so where a build is stopped.
constexpr char changing_calls[] =
    "openat,write,fsync,rename,renameat,renameat2,link,linkat,mkdir,mkdirat,rmdir,unlink,unlinkat";

struct call_point {
    std::string call;
    int nth = 0;        // of the build's calls of this one, from 1
    std::string line;   // as strace shows it
    bool in_switch = false;  // from the journal's first to the stage's removal
};

// The old library in lib, its copy to put back before each run, and what
// the folder holds before and after a whole rebuild.
class rebuild {
public:
    rebuild() {
        std::ofstream(library.parent / "source.md") << old_source;
        run_command("cd " + library.parent.string() + " && " BUILD_TOOL " source.md -o lib");
        old_library = snapshot(library.folder());
        fs::copy(library.folder(), library.parent / "pristine", fs::copy_options::recursive);
        std::ofstream(library.parent / "source.md") << new_source;
        run_command("cd " + library.parent.string() + " && " + build_new);
        new_library = snapshot(library.folder());
        put_back();
    }

    void put_back() {
        fs::remove_all(library.folder());
        fs::copy(library.parent / "pristine", library.folder(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    command_result run(const std::string& command) { return run_command("cd " + library.parent.string() + " && " + command); }

    // Where the rebuild changes a file, each call once, in order.
    std::vector<call_point> points() {
        fs::path trace = library.parent / "trace";
        run("strace -f -qq -o " + trace.string() + " -e trace=" + changing_calls + " " + build_new + " >/dev/null");
        put_back();
        std::vector<call_point> found;
        std::map<std::string, int> seen;
        std::ifstream in(trace);
        const std::regex call_line(R"(^\d+ +(\w+)\((.*)$)");
        bool in_switch = false;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, call_line)) continue;
            std::string call = m[1], arguments = m[2];
            int nth = ++seen[call];
            bool changes = call != "openat" && call != "write";
            if (call == "openat") changes = std::regex_search(arguments, std::regex("O_WRONLY|O_RDWR|O_CREAT"));
            // Not what it prints.
            if (call == "write") changes = !arguments.starts_with("1,") && !arguments.starts_with("2,");
            if (call == "rename" && arguments.find(".journal-new") != std::string::npos) in_switch = true;
            if (changes) found.push_back({call, nth, line, in_switch});
            if (call == "rmdir" && std::regex_search(arguments, std::regex(R"(^"lib/\.topicpop-stage-\w+")")))
                in_switch = false;
        }
        return found;
    }

    // strace's command that stops the rebuild at point, as what says.
    static std::string stopped_at(const call_point& point, const std::string& what) {
        return "strace -f -qq -o /dev/null -e trace=" + point.call + " -e inject=" + point.call + ":" + what +
               ":when=" + std::to_string(point.nth) + " " + build_new;
    }

    bool left_a_stage() const {
        for (const auto& entry : fs::directory_iterator(library.folder()))
            if (entry.path().filename().string().starts_with(".topicpop-stage-")) return true;
        return false;
    }

    scratch_library library{{}};
    std::map<std::string, std::string> old_library, new_library;
};

// What the folder holds: "old", "new", or what it holds that neither does.
std::string state_of(const rebuild& r) {
    auto now = snapshot(r.library.folder());
    if (now == r.old_library) return "old";
    if (now == r.new_library) return "new";
    std::string mixed = "mixed:";
    for (const auto& [name, bytes] : now)
        if (!r.old_library.count(name) || !r.new_library.count(name) ||
            (r.old_library.at(name) != bytes && r.new_library.at(name) != bytes))
            mixed += " " + name;
    return mixed;
}

}  // namespace

// A kill at each step, and then the next check, or the next build of the
// old source: that finishes or undoes what the dead build left, says so,
// and waits for no lock of the dead build's; the old source then builds
// as it did before.
TEST(BuilderSwitch, AKillAtAnyStepLeavesTheOldLibraryOrTheNew) {
    rebuild r;
    std::vector<call_point> points = r.points();
    ASSERT_GT(points.size(), 20u);
    const std::regex mended("(^|\n)lib(/\\.topicpop-stage-\\w+)?: (removed|put back|switched)");
    int old_count = 0, new_count = 0;
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].line);
        r.put_back();
        r.run(rebuild::stopped_at(points[i], "signal=KILL"));
        bool stage_left = r.left_a_stage();
        bool by_check = i % 2 == 0;
        if (by_check) {
            command_result check = r.run(CHECK_TOOL " lib");
            std::string state = state_of(r);
            EXPECT_TRUE(state == "old" || state == "new") << state << "\n" << check.output;
            (state == "old" ? old_count : new_count)++;
            EXPECT_EQ(check.output.find("waiting"), std::string::npos) << check.output;
            if (stage_left) EXPECT_TRUE(std::regex_search(check.output, mended)) << check.output;
        }
        std::ofstream(r.library.parent / "source.md") << old_source;
        command_result again = r.run(BUILD_TOOL " source.md -o lib");
        std::ofstream(r.library.parent / "source.md") << new_source;
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_EQ(state_of(r), "old") << again.output;
        EXPECT_EQ(again.output.find("waiting"), std::string::npos) << again.output;
        if (stage_left && !by_check) EXPECT_TRUE(std::regex_search(again.output, mended)) << again.output;
    }
    EXPECT_GT(old_count, 0);
    EXPECT_GT(new_count, 0);
    std::cout << points.size() << " kill points in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
}

// SIGINT, SIGTERM, SIGHUP or SIGPIPE during the switch ends the build only
// once the new library is in place; before it, nothing has changed.
class BuilderStopSignal : public testing::TestWithParam<const char*> {};

TEST_P(BuilderStopSignal, InTheSwitchWaitsForItsEnd) {
    rebuild r;
    int in_switch = 0;
    for (const auto& point : r.points()) {
        SCOPED_TRACE(point.line);
        r.put_back();
        command_result run = r.run(rebuild::stopped_at(point, std::string("signal=") + GetParam()));
        EXPECT_NE(run.status, 0) << run.output;
        if (point.in_switch) {
            ++in_switch;
            EXPECT_EQ(state_of(r), "new") << run.output;
            EXPECT_NE(run.output.find("came while the library was moved into lib, which was finished first"),
                      std::string::npos)
                << run.output;
        } else {
            r.run(CHECK_TOOL " lib");
            std::string state = state_of(r);
            EXPECT_TRUE(state == "old" || state == "new") << state << "\n" << run.output;
        }
    }
    EXPECT_GT(in_switch, 5);
}

INSTANTIATE_TEST_SUITE_P(Signals, BuilderStopSignal, testing::Values("INT", "TERM", "HUP", "PIPE"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Each step failing in turn: the build says what failed and leaves the
// folder exactly as it was, having undone every step before; a failure
// once the library is in place leaves the new one.
TEST(BuilderOutput, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    rebuild r;
    int failed = 0;
    for (const auto& point : r.points()) {
        SCOPED_TRACE(point.line);
        r.put_back();
        command_result run = r.run(rebuild::stopped_at(point, "error=EIO"));
        // A stage that cannot be removed is said to stay, and goes with the next check.
        if (r.left_a_stage()) {
            EXPECT_TRUE(std::regex_search(run.output, std::regex("lib/\\.topicpop-stage-\\w+: (left|note): .*"
                                                                 "Input/output error")))
                << run.output;
            r.run(CHECK_TOOL " lib");
        }
        std::string state = state_of(r);
        if (run.status == 0) {
            EXPECT_EQ(state, "new") << run.output;
            continue;
        }
        ++failed;
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.output.starts_with("topicpop-build: cannot ")) << run.output;
        EXPECT_NE(run.output.find(": Input/output error; nothing written, lib is as it was\n"), std::string::npos)
            << run.output;
        EXPECT_EQ(state, "old") << run.output;
    }
    EXPECT_GT(failed, 20);
}

// A step that fails, and then the undo of the step before it: the build
// keeps what it replaced, says where, and the next check puts it back.
TEST(BuilderOutput, AFailedUndoKeepsTheOriginalsAndSaysWhere) {
    rebuild r;
    std::vector<call_point> moves;
    for (const auto& point : r.points())
        if (point.call == "rename" && point.in_switch && point.line.find("/one.txt\", \"lib/one.txt\"") != std::string::npos)
            moves.push_back(point);
    ASSERT_EQ(moves.size(), 1u);
    // The rename after one.txt's move in fails, and so does one.txt's move back.
    call_point after = moves[0];
    after.nth += 1;
    command_result run = r.run("strace -f -qq -o /dev/null -e trace=rename -e inject=rename:error=EIO:when=" +
                               std::to_string(after.nth) + ".." + std::to_string(after.nth + 1) + " " + build_new);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_search(run.output, std::regex("what this build replaced is kept in "
                                                         "lib/\\.topicpop-stage-\\w+/\\.replaced, and the next "
                                                         "topicpop-build or topicpop-check of lib puts it back\n$")))
        << run.output;
    EXPECT_EQ(run.output.find("as it was"), std::string::npos) << run.output;
    std::string kept_one;
    for (const auto& entry : fs::recursive_directory_iterator(r.library.folder()))
        if (entry.path().parent_path().filename() == ".replaced" && file_text(entry.path()) == r.old_library["one.txt"])
            kept_one = entry.path().string();
    EXPECT_FALSE(kept_one.empty()) << "the old one.txt is nowhere";
    command_result check = r.run(CHECK_TOOL " lib");
    EXPECT_TRUE(check.output.starts_with("lib: put back as it was: a build was stopped while it switched lib to a "
                                         "new library\n"))
        << check.output;
    EXPECT_EQ(state_of(r), "old");
}

// A build waits while another holds the folder, saying so, and changes
// nothing until the folder is let go.
TEST(BuilderLock, ASecondBuildWaitsForTheFirst) {
    rebuild r;
    int held = ::open(r.library.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    r.run("(" + build_new + " >out 2>&1; echo $? >status) >/dev/null 2>&1 &");
    fs::path out = r.library.parent / "out", status = r.library.parent / "status";
    auto wait_for = [](auto done) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             !done() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    EXPECT_TRUE(wait_for([&] { return file_text(out).find('\n') != std::string::npos; }));
    EXPECT_EQ(file_text(out),
              "topicpop-build: another topicpop-build or topicpop-check is at work in lib; waiting for it to end\n");
    EXPECT_FALSE(fs::exists(status));
    EXPECT_EQ(state_of(r), "old");
    ::close(held);
    EXPECT_TRUE(wait_for([&] { return file_text(status) == "0\n"; })) << file_text(out);
    EXPECT_EQ(state_of(r), "new");
}

// Two builds of two sources into one new folder at once: one of them
// writes its library whole, and the other is refused for it.
TEST(BuilderLock, TwoBuildsAtOnceNeverMix) {
    scratch_library library({});
    std::ofstream(library.parent / "a.md") << old_source;
    std::ofstream(library.parent / "b.md") << new_source;
    std::map<std::string, std::map<std::string, std::string>> built;
    for (const std::string source : {"a", "b"}) {
        run_command("cd " + library.parent.string() + " && " BUILD_TOOL " " + source + ".md -o lib");
        built[source] = snapshot(library.folder());
        fs::remove_all(library.folder());
    }
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(library.folder());
        run_command("cd " + library.parent.string() + " && { (" BUILD_TOOL
                    " a.md -o lib >a.out 2>&1; echo $? >a.status) & (" BUILD_TOOL
                    " b.md -o lib >b.out 2>&1; echo $? >b.status) & wait; }");
        std::string a = file_text(library.parent / "a.status"), b = file_text(library.parent / "b.status");
        ASSERT_TRUE((a == "0\n") != (b == "0\n")) << file_text(library.parent / "a.out") << file_text(library.parent / "b.out");
        std::string winner = a == "0\n" ? "a" : "b", loser = winner == "a" ? "b" : "a";
        EXPECT_NE(file_text(library.parent / (loser + ".out"))
                      .find("lib: error: holds the library that topicpop-build made from " + winner + ".md"),
                  std::string::npos)
            << file_text(library.parent / (loser + ".out"));
        EXPECT_EQ(snapshot(library.folder()), built[winner]);
    }
}
