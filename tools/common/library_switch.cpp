// The switch of a library folder to a new library, journaled.
#include "tools/common/library_switch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// In the stage: the steps, written as journal_new and renamed, so that a
// journal is either whole or not there; done_mark once every step is taken.
constexpr char journal_name[] = ".journal", journal_new[] = ".journal-new", done_mark[] = ".done";
// In the stage: what the switch put aside, each under its number.
constexpr char replaced_folder[] = ".replaced";

// Indexed by switch_step::kind in both directions, by journal_text and read_journal, so the order
// here must stay that of the enum. A changed word would make a journal already on disk unreadable.
constexpr const char* step_words[] = {"folder", "aside", "in", "rmdir"};

// What a user or a closed pipe sends to end a tool, which the switch holds off.
constexpr int held_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Must be called before any other call that may change errno.
std::string reason() { return std::strerror(errno); }

// lstat looks at the name itself, so a symbolic link counts as there even when its target is
// missing.
bool exists_here(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A symbolic link to a folder does not count, so no step or recovery follows one out of the
// library by this test.
bool is_real_folder(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for two hard links to one file, which is how take_back tells a file that was linked aside
// from one that was moved.
bool same_file(const fs::path& a, const fs::path& b) {
    struct stat x, y;
    return ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Puts the folder's entries, that is its renames, on the disk. It is best effort: a failure is not
// reported.
void sync_folder(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A path of a journal that stays below the folder: no empty part, no "."
// or "..", no control character.
bool is_inside_path(const std::string& path) {
    // An absolute path must go, because folder / "/x" is "/x" and drops the folder.
    if (path.empty() || path.front() == '/') return false;
    // The cast keeps bytes from 80h up, as in UTF-8 names, from turning negative and passing for
    // control characters.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    for (const auto& part : fs::path(path))
        if (part.empty() || part == "." || part == "..") return false;
    return !path.ends_with('/');
}

// Gives each step its places: for "aside 4 sub/a.mnu", here is sub/a.mnu in the folder and kept is
// .replaced/4 in the stage. Numbers keep .replaced flat, so files of the same name in different
// folders cannot collide. The members are references, so what they name must outlive this object.
struct switch_place {
    const fs::path& folder;
    const std::string& shown;
    const fs::path& stage;

    fs::path here(const switch_step& s) const { return folder / s.path; }
    fs::path staged(const switch_step& s) const { return stage / s.path; }
    fs::path kept(const switch_step& s) const { return stage / replaced_folder / std::to_string(s.kept); }
    std::string shown_here(const switch_step& s) const { return shown + "/" + s.path; }
    std::string shown_kept(const switch_step& s) const {
        return shown + "/" + stage.filename().string() + "/" + replaced_folder + "/" + std::to_string(s.kept);
    }
};

// Whether a step was taken, from what the folder and the stage hold: each
// step changes its one name, so this holds however the switch stopped.
bool is_taken(const switch_place& at, const switch_step& s) {
    switch (s.what) {
    case switch_step::kind::make_folder: return is_real_folder(at.here(s));
    // The name in the folder proves nothing here, since a file linked aside is still there.
    // Likewise a move_in is judged by its staged name being gone, as an old file may stand at the
    // target.
    case switch_step::kind::put_aside: return exists_here(at.kept(s));
    case switch_step::kind::move_in: return !exists_here(at.staged(s));
    case switch_step::kind::remove_folder: return !exists_here(at.here(s));
    }
    return false;
}

// Takes step i and reads the later steps too, since putting a file aside depends on whether a new
// one will follow. On failure, error names the path as the user knows it.
bool take_step(const switch_place& at, const std::vector<switch_step>& steps, size_t i, std::string& error) {
    const switch_step& s = steps[i];
    std::string here = at.here(s).string();
    switch (s.what) {
    case switch_step::kind::make_folder:
        if (::mkdir(here.c_str(), 0777) == 0) return true;
        error = "cannot make the folder " + at.shown_here(s) + ": " + reason();
        return false;
    case switch_step::kind::put_aside: {
        std::string kept = at.kept(s).string();
        // A file the new library replaces keeps its place, as a second
        // name, until the new one takes it over in one rename: no reader
        // finds it missing meanwhile. Where the disk has no second names,
        // it moves aside.
        bool replaced = std::any_of(steps.begin() + long(i), steps.end(), [&](const switch_step& later) {
            // For "aside 0 a.mnu" followed by "in a.mnu" this is true and the file is linked;
            // without the second step the file is being removed and is moved.
            return later.what == switch_step::kind::move_in && later.path == s.path;
        });
        if (replaced && ::link(here.c_str(), kept.c_str()) == 0) return true;
        if (::rename(here.c_str(), kept.c_str()) == 0) return true;
        error = std::string("cannot ") + (replaced ? "replace " : "remove ") + at.shown_here(s) + ": " + reason();
        return false;
    }
    case switch_step::kind::move_in:
        // rename puts the new file over an old one at once, and takes away the staged name, which
        // is what is_taken looks for.
        if (::rename(at.staged(s).c_str(), here.c_str()) == 0) return true;
        error = "cannot write " + at.shown_here(s) + ": " + reason();
        return false;
    case switch_step::kind::remove_folder:
        // rmdir takes only an empty folder, so a file the steps did not clear out makes the step
        // fail rather than be lost.
        if (::rmdir(here.c_str()) == 0) return true;
        error = "cannot remove the folder " + at.shown_here(s) + ": " + reason();
        return false;
    }
    return false;
}

// Reverses one step that is_taken found taken. Steps must come here last first: a replaced file
// can return to its name only after the new one has left it.
bool take_back(const switch_place& at, const switch_step& s, std::string& error) {
    std::string here = at.here(s).string();
    switch (s.what) {
    case switch_step::kind::make_folder:
        // Files of the author's put there since keep it.
        if (::rmdir(here.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST) return true;
        error = "cannot remove the folder " + at.shown_here(s) + ": " + reason();
        return false;
    case switch_step::kind::put_aside: {
        std::string kept = at.kept(s).string();
        // While both names are one file, the kept name is just unlinked: rename between two links
        // to the same file succeeds without doing anything, so the step would still look taken.
        // Otherwise the kept file is moved back.
        bool undone = same_file(here, kept) ? ::unlink(kept.c_str()) == 0 : ::rename(kept.c_str(), here.c_str()) == 0;
        if (undone) return true;
        error = "cannot put " + at.shown_kept(s) + " back as " + at.shown_here(s) + ": " + reason();
        return false;
    }
    case switch_step::kind::move_in:
        // Back in the stage, the new file makes the step read as not taken, so an undo that is
        // stopped can be run again.
        if (::rename(here.c_str(), at.staged(s).c_str()) == 0) return true;
        error = "cannot take " + at.shown_here(s) + " back: " + reason();
        return false;
    case switch_step::kind::remove_folder:
        if (::mkdir(here.c_str(), 0777) == 0 || errno == EEXIST) return true;
        error = "cannot make the folder " + at.shown_here(s) + " again: " + reason();
        return false;
    }
    return false;
}

// Takes back every step before end that was taken, last first.
bool take_back_all(const switch_place& at, const std::vector<switch_step>& steps, size_t end, std::string& error) {
    // Counts down without passing below zero: an end of 3 visits 2, 1, 0, and an end of 0 visits
    // nothing. It stops at the first failure, because earlier steps rely on the later ones being
    // undone.
    for (size_t i = end; i-- > 0;)
        if (is_taken(at, steps[i]) && !take_back(at, steps[i], error)) return false;
    return true;
}

// One step a line, such as "aside 3 sub/a.mnu" or "in sub/a.mnu". The path comes last so that it
// may hold blanks; read_journal skips the # lines.
std::string journal_text(const std::vector<switch_step>& steps) {
    std::string text =
        "# The steps of topicpop-build's switch of this folder to the library in this stage, in order.\n"
        "# Stopped, the next topicpop-build or topicpop-check finishes or undoes it.\n";
    for (const auto& s : steps) {
        text += step_words[int(s.what)];
        if (s.what == switch_step::kind::put_aside) text += " " + std::to_string(s.kept);
        text += " " + s.path + "\n";
    }
    return text;
}

// Any line it does not understand fails the whole journal, so recovery never acts on part of one.
// Steps are appended, so the caller passes an empty vector.
bool read_journal(const fs::path& path, std::vector<switch_step>& steps) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        auto kind = std::find(std::begin(step_words), std::end(step_words), word);
        if (kind == std::end(step_words)) return false;
        switch_step s{switch_step::kind(kind - std::begin(step_words)), "", 0};
        if (s.what == switch_step::kind::put_aside && !(words >> s.kept)) return false;
        // Takes exactly one blank, then the rest of the line is the path: "in my file.mnu" gives
        // "my file.mnu".
        if (words.get() != ' ') return false;
        std::getline(words, s.path);
        // Recovery renames and removes by these paths, so one that would lead out of the folder is
        // refused before any step is looked at.
        if (!is_inside_path(s.path) || s.kept < 0) return false;
        steps.push_back(s);
    }
    // The loop ends at the end of the file or on a read error; only the second sets bad.
    return !in.bad();
}

// The rename is what makes the journal count: stopped before it, the stage has only journal_new,
// and recovery takes it that no step was taken.
bool write_journal(const fs::path& stage, const std::vector<switch_step>& steps, std::string& error) {
    fs::path fresh = stage / journal_new;
    std::string failure = write_whole_file(fresh, journal_text(steps));
    if (failure.empty() && ::rename(fresh.c_str(), (stage / journal_name).c_str()) != 0) failure = reason();
    if (!failure.empty()) {
        error = "cannot write " + fresh.string() + ": " + failure;
        return false;
    }
    sync_folder(stage);
    return true;
}

// The stage's files, its marks last, so that a stage stopped while it goes
// still says what it was.
bool remove_stage(const fs::path& stage, std::string& error) {
    // Errors are checked after each removal and before the iterator moves on, since increment
    // would overwrite ec.
    std::error_code ec;
    for (fs::directory_iterator it(stage, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name != journal_name && name != done_mark) fs::remove_all(it->path(), ec);
        if (ec) break;
    }
    // fs::remove does not treat a missing name as an error, so this also serves stages that have
    // only one of the marks, or neither.
    if (!ec) fs::remove(stage / journal_name, ec);
    if (!ec) fs::remove(stage / done_mark, ec);
    if (!ec) fs::remove(stage, ec);
    if (ec) error = "cannot remove " + stage.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

// Returns an empty string on success, otherwise the system's reason. A failure can leave a partial
// file at path, so write_journal writes under a name that recovery does not read.
std::string write_whole_file(const fs::path& path, std::string_view bytes, file_use use) {
    // O_NOFOLLOW makes the open fail on a symbolic link at path instead of writing through it to
    // its target.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    for (size_t done = 0; done < bytes.size();) {
        // write may take fewer bytes than asked: if 4096 of 10000 go, done is 4096 and the next
        // call offers the other 5904.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk. The number is
            // saved because close may change errno.
            int failure = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return std::strerror(failure);
        }
        done += size_t(n);
    }
    // On the disk before the switch that makes it the library's.
    if (use == file_use::library && ::fsync(fd) != 0) {
        int failure = errno;
        ::close(fd);
        return std::strerror(failure);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) return std::strerror(errno);
    return {};
}

bool is_stage_name(const std::string& entry_name) { return entry_name.starts_with(stage_prefix); }

// Writes the journal, takes the steps in order, then marks the stage done and removes it. A failed
// step has the earlier ones taken back: undone means the folder is as before, stuck that the undo
// failed as well. The caller should hold the folder's lock, so that no recovery sees the stage at
// work.
switch_result switch_library(const fs::path& folder, const std::string& shown, const fs::path& stage,
                             const std::vector<switch_step>& steps, std::string& error) {
    // Signals that come during the switch wait until this goes out of scope, so they cannot stop
    // it between two steps.
    signal_hold hold;
    switch_place at{folder, shown, stage};
    std::error_code ec;
    // A folder that is already there returns false with ec clear, which is no failure.
    if (!fs::create_directory(stage / replaced_folder, ec) && ec) {
        error = "cannot make the folder " + (stage / replaced_folder).string() + ": " + ec.message();
        return switch_result::undone;
    }
    // Nothing in the folder changes before the journal stands, so a failure up to here needs no
    // undo.
    if (!write_journal(stage, steps, error)) return switch_result::undone;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (take_step(at, steps, i, error)) continue;
        std::string undo_error;
        // The end is i, so the failed step itself is left out: if step 2 fails, 1 and then 0 are
        // taken back.
        if (!take_back_all(at, steps, i, undo_error)) {
            error += "; then " + undo_error + ": what this build replaced is kept in " + shown + "/" +
                     stage.filename().string() + "/" + replaced_folder +
                     ", and the next topicpop-build or topicpop-check of " + shown + " puts it back";
            // The stage and its journal stay, since recovery needs both to try the undo again.
            return switch_result::stuck;
        }
        std::string ignored;
        // A failure to clean up is dropped so that error keeps the reason the step failed.
        remove_stage(stage, ignored);
        return switch_result::undone;
    }
    sync_folder(folder);
    // This rename settles the switch: with the journal recovery still weighs the steps, with the
    // done mark it only clears the stage. Should it fail, every step has been taken, so the result
    // is still done.
    if (::rename((stage / journal_name).c_str(), (stage / done_mark).c_str()) != 0) {
        error = "cannot remove " + stage.string() + ": " + reason() + "; the next build removes it";
        return switch_result::done;
    }
    // error can be filled while the result is done, so callers must judge by the result.
    if (!remove_stage(stage, error)) error += "; the next build removes it";
    return switch_result::done;
}

// Settles each stage by its marks: done means remove it, no journal means no recorded step was
// taken, and a journal means finish or undo. False leaves the stage in question for a later try or
// for the user. The caller must hold the folder's lock, or a build's stage still in use could be
// removed.
bool recover_library(const fs::path& folder, const std::string& shown, std::ostream& notes, std::string& error) {
    std::vector<std::string> stages;
    std::error_code ec;
    // The names are collected first because the loop below removes entries from this same folder.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (is_stage_name(name) && is_real_folder(it->path())) stages.push_back(name);
    }
    std::sort(stages.begin(), stages.end());
    signal_hold hold;
    for (const auto& name : stages) {
        fs::path stage = folder / name;
        std::string shown_stage = shown + "/" + name;
        if (exists_here(stage / done_mark)) {
            if (!remove_stage(stage, error)) return false;
            notes << shown_stage << ": removed: what a build left there once it had switched " << shown
                  << " to its new library\n";
            continue;
        }
        if (!exists_here(stage / journal_name)) {
            // Without a journal, no step was taken; what an older builder put
            // aside there may be the only copy of a file it replaced.
            bool holds_originals = !fs::is_empty(stage / replaced_folder, ec) && !ec;
            // is_empty sets ec when .replaced is not there, which here just means that nothing is
            // held, so the error is dropped.
            ec.clear();
            if (holds_originals) {
                notes << shown_stage << ": left as it is: a build stopped while it switched " << shown
                      << ", and what it replaced is kept in " << shown_stage << "/" << replaced_folder
                      << ": look through it, then remove " << shown_stage << "\n";
                continue;
            }
            if (!remove_stage(stage, error)) return false;
            notes << shown_stage << ": removed: a build stopped before it changed " << shown << " left it\n";
            continue;
        }
        std::vector<switch_step> steps;
        if (!read_journal(stage / journal_name, steps)) {
            error = "cannot read the journal " + shown_stage + "/" + journal_name + ": " + shown +
                    " may hold a switch half made, and " + shown_stage + "/" + replaced_folder +
                    " what it replaced";
            return false;
        }
        switch_place at{folder, shown, stage};
        // Steps are taken first to last and undone last to first, so those taken should form one
        // run at the start; this counts that run.
        size_t taken = 0;
        while (taken < steps.size() && is_taken(at, steps[taken])) ++taken;
        for (size_t i = taken; i < steps.size(); ++i)
            if (is_taken(at, steps[i])) {
                // A taken step after one that was not, say yes, yes, no, yes, does not fit that
                // order. Something else changed the folder, and neither finishing nor undoing can
                // be trusted to give back a whole library, so all is left in place.
                error = shown + " is not as the journal " + shown_stage + "/" + journal_name + " says (" +
                        at.shown_here(steps[i]) + "): a switch half made, and " + shown_stage + "/" +
                        replaced_folder + " holds what it replaced";
                return false;
            }
        // Only the done mark was still to come, so the switch is finished forward, with the same
        // sync, rename and removal that switch_library ends with.
        if (taken == steps.size()) {
            sync_folder(folder);
            if (::rename((stage / journal_name).c_str(), (stage / done_mark).c_str()) != 0 ||
                !remove_stage(stage, error)) {
                // remove_stage words its own failure, the rename does not. With error passed in
                // empty, finding it empty here means that the rename failed and errno is still its
                // own.
                if (error.empty()) error = "cannot finish " + shown_stage + ": " + reason();
                return false;
            }
            notes << shown << ": switched: a build stopped once it had moved in its whole library, which "
                  << shown << " now holds\n";
            continue;
        }
        if (!take_back_all(at, steps, taken, error)) {
            error += ": what the stopped build replaced is kept in " + shown_stage + "/" + replaced_folder;
            return false;
        }
        // Only now may the stage go: until every step is back, .replaced can hold the only copy of
        // a file.
        if (!remove_stage(stage, error)) return false;
        notes << shown << ": put back as it was: a build was stopped while it switched " << shown
              << " to a new library\n";
    }
    return true;
}

// Blocks the signals rather than ignoring them, so one that comes is kept. The mask found is saved
// in before, which lets holds be nested.
signal_hold::signal_hold() {
    sigemptyset(&held);
    for (int s : held_signals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &before);
}

// Restores the caller's mask rather than unblocking the list, so a signal blocked earlier stays
// blocked; one that waited only for this hold is delivered now.
signal_hold::~signal_hold() { sigprocmask(SIG_SETMASK, &before, nullptr); }

// Lets a long piece of work ask whether it was told to stop. Signals the caller had already
// blocked are passed over, and 0 means none, as no signal has that number.
int signal_hold::pending() const {
    sigset_t came;
    if (sigpending(&came) != 0) return 0;
    for (int s : held_signals)
        if (sigismember(&came, s) && !sigismember(&before, s)) return s;
    return 0;
}
