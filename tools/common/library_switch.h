// The switch of a library folder from the library it holds to a new one
// laid out in a stage inside it. The stage's journal of every step is on
// the disk before the first step, so that a switch a kill stopped is
// finished or undone by the next build or check: the folder holds the one
// library or the other, whole.
#pragma once

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What a written file is for: a page that only the build reads back needs
// no trip to the disk, which made a large build spend most of its time
// waiting; a file of the library, or the switch's journal, does.
enum class file_use { scratch, library };

// bytes as the whole of the file at path, every step checked, a file of the
// library on the disk before the close; empty when done, else the system's
// reason. A link at path is not written through.
std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                             file_use use = file_use::library);

// A stage is this and six characters of mkdtemp's.
constexpr char stage_prefix[] = ".topicpop-stage-";

bool is_stage_name(const std::string& entry_name);

struct switch_step {
    enum class kind {
        make_folder,    // a folder the new library needs
        put_aside,      // what stands at path goes to the stage's .replaced, as kept
        move_in,        // the stage's file at path takes its place in the folder
        remove_folder,  // a folder the old library had, empty by then
    };
    kind what;
    std::string path;  // below the folder and the stage, as the host spells it: "sub/deep.txt"
    int kept = 0;
};

enum class switch_result { done, undone, stuck };

// Runs the steps in order. Undone, with the failure in error, when a step
// failed and every step before it was taken back; stuck when taking one
// back failed too: the stage and its journal stay for the next build or
// check, and error says where the originals are. Done may still say in
// error that the stage could not be removed.
switch_result switch_library(const std::filesystem::path& folder, const std::string& shown,
                             const std::filesystem::path& stage, const std::vector<switch_step>& steps,
                             std::string& error);

// Finishes a switch that had taken every step and undoes one that had not,
// removes a stage a build left before its switch began, and says on notes
// what it did, naming things as shown names the folder. False, with the
// reason in error, when a stage cannot be mended; it is kept.
bool recover_library(const std::filesystem::path& folder, const std::string& shown, std::ostream& notes,
                     std::string& error);

// SIGINT, SIGTERM, SIGHUP and SIGPIPE held off while one of these lives,
// so that a switch is finished or undone before they end the tool.
class signal_hold {
public:
    signal_hold();
    ~signal_hold();
    signal_hold(const signal_hold&) = delete;
    signal_hold& operator=(const signal_hold&) = delete;
    // One of those signals that came meanwhile, or 0.
    int pending() const;

private:
    sigset_t held, before;
};
