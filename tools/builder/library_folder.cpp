// The folder a library is built into, its record, its stage and its switch.
#include "tools/builder/library_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

#include "helpfiles/menu_file.h"
#include "tools/check/folder_files.h"
#include "tools/check/name_rule.h"

namespace fs = std::filesystem;

namespace {

// These lines start with #, which open() skips when it reads the record back, so a line added here
// must start with # too. Below them come an optional from: line, then one line for each name: a
// file with its checksum after a blank, a sub-folder ending in a backslash with nothing after it.
constexpr char record_heading[] =
    "# The files topicpop-build wrote in this folder, one a line as TOPICPOP opens them with a checksum\n"
    "# of what it wrote, the sub-folders it made, and the source it built them from. The next build\n"
    "# replaces or removes these, unless they were changed since, and touches nothing else.\n";
constexpr char source_tag[] = "from: ";  // no name TOPICPOP opens holds a colon or a blank
constexpr size_t checksum_digits = 16;

std::string reason(int error) { return std::strerror(error); }
std::string reason(const std::error_code& ec) { return ec.message(); }

// A sub-folder is told from a file by its trailing backslash alone, in the record and in the sets
// of names below. "sub" and "sub\" are therefore different keys.
bool is_folder_name(const std::string& dos_name) { return dos_name.ends_with('\\'); }

// The folders that hold dos_name, outermost first: "a\b\c.txt" gives "a\" and "a\b\".
std::vector<std::string> folders_of(const std::string& dos_name) {
    std::vector<std::string> folders;
    // A backslash at the very end opens no further folder, so "a\b\" gives "a\" but not itself.
    // Callers that want the named folder too add it themselves.
    for (size_t at = dos_name.find('\\'); at != std::string::npos && at + 1 < dos_name.size();
         at = dos_name.find('\\', at + 1))
        folders.push_back(dos_name.substr(0, at + 1));
    return folders;
}

// A sub-folder's path below base, named as a folder is: "sub\\" is base/sub.
fs::path folder_below(const fs::path& base, const std::string& sub) { return (base / host_path_of(sub)).parent_path(); }

// The spelling used in switch steps and reports, without the slash that marks a folder: "a\b\"
// becomes "a/b".
std::string host_name(const std::string& dos_name) {
    std::string name = host_path_of(dos_name).string();
    if (name.ends_with('/')) name.pop_back();
    return name;
}

struct entry_kind {
    bool exists = false, is_link = false, is_folder = false, is_file = false;
};

// Looks at the entry itself through lstat, so a link to a folder is a link and no folder, and a
// dangling link still exists. When lstat fails, for whatever cause, all four flags are false.
entry_kind kind_of(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, S_ISLNK(st.st_mode), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

bool exists_here(const fs::path& path) { return kind_of(path).exists; }

// The first folder on dos_name's path below base that is a link, dos_name
// itself when it names a folder, or "".
std::string link_on_path(const fs::path& base, const std::string& dos_name) {
    std::vector<std::string> folders = folders_of(dos_name);
    if (is_folder_name(dos_name)) folders.push_back(dos_name);
    for (const auto& sub : folders)
        if (kind_of(folder_below(base, sub)).is_link) return sub;
    return {};
}

constexpr uint64_t fnv_offset = 0xcbf29ce484222325u, fnv_prime = 0x100000001b3u;

// FNV-1a: each byte is xored in before the multiplication, which wraps at 64 bits. The byte must
// be unsigned, since a sign-extended one would change the upper bits as well. The sum so far is
// passed in, so a file read in pieces ends with the same checksum as its bytes in one go.
uint64_t add_to_checksum(uint64_t sum, std::string_view bytes) {
    for (unsigned char c : bytes) sum = (sum ^ c) * fnv_prime;
    return sum;
}

std::string checksum_text(uint64_t sum) {
    static const char digits[] = "0123456789abcdef";
    std::string text(checksum_digits, '0');
    // Fills from the last digit backwards, four bits at a time, so leading zeros stay and the text
    // has the fixed length that is_checksum asks for: 0x1f gives fourteen zeros and "1f".
    for (size_t i = checksum_digits; i-- > 0; sum >>= 4) text[i] = digits[sum & 15];
    return text;
}

// The checksum of a file read a piece at a time, or "" when it cannot be read.
std::string checksum_of_file(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    uint64_t sum = fnv_offset;
    char buffer[65536];
    ssize_t n;
    // An interrupted read goes round again without adding anything. The loop ends with n at 0 for
    // the end of the file or below 0 for an error, and that sign decides the result after the
    // close.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) sum = add_to_checksum(sum, std::string_view(buffer, size_t(n)));
    ::close(fd);
    return n < 0 ? std::string() : checksum_text(sum);
}

bool is_checksum(const std::string& text) {
    return text.size() == checksum_digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Pages first, then the menus that name them, the main menu last: while the
// switch runs, a menu of the new library names files already there.
int switch_order(const std::string& dos_name) {
    if (dos_name == main_menu_file) return 2;
    return is_menu_file_name(dos_name.c_str()) ? 1 : 0;
}

}  // namespace

// Returns "" once all bytes are written, else the reason. A file already there is cut to nothing
// first, and a link in the last place of the path is refused rather than written through. After a
// failure a partly written file can remain.
std::string write_whole_file(const fs::path& path, std::string_view bytes, file_use use) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return reason(errno);
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error is kept before close, which may set errno anew. A write that takes no
            // bytes sets no errno, so it is told as a full disk.
            int failure = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return reason(failure);
        }
        done += size_t(n);
    }
    // On the disk before the switch that makes it the library's.
    if (use == file_use::library && ::fsync(fd) != 0) {
        int failure = errno;
        ::close(fd);
        return reason(failure);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0) return reason(errno);
    return {};
}

fs::path host_path_of(const std::string& dos_name) {
    std::string host = dos_name;
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

std::string checksum_of(std::string_view bytes) { return checksum_text(add_to_checksum(fnv_offset, bytes)); }

library_folder::~library_folder() {
    // The stage goes first because it lies inside the folder, which rmdir could not remove while
    // the stage is there.
    std::error_code ec;
    // A stuck switch's stage holds the originals.
    if (!stage_path.empty() && !stuck_switch && exists_here(stage_path)) {
        fs::remove_all(stage_path, ec);
        if (ec && notes)
            *notes << shown << "/" << stage_path.filename().string() << ": left: it cannot be removed (" << ec.message()
                   << "), and the next topicpop-build or topicpop-check of " << shown << " removes it\n";
    }
    if (moved || stuck_switch) return;
    // Takes back the folders open() made when no library was moved in, innermost first. rmdir
    // removes only empty folders, so one that something else has been put into stays.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
}

// Prepares the folder in a fixed order: make it, lock it, recover it, read its record, make the
// stage. The record is read under the lock and after the recovery, so it is the one that belongs
// to the library now in place. On failure error says why, and the destructor clears up what was
// made until then.
bool library_folder::open(const fs::path& wanted, const std::string& shown_folder, std::ostream& notes_out,
                          std::ostream& waiting, std::string& error) {
    folder = wanted;
    shown = shown_folder;
    notes = &notes_out;
    std::error_code ec;
    for (;;) {
        // The folders missing above it too, so that a failed build leaves none.
        std::vector<fs::path> missing;
        // Climbs until something exists, putting each path in front so that parents are made
        // before children: with only /a there, /a/b/c gives /a/b, then /a/b/c. The root is its own
        // parent, so the break keeps the climb from running forever.
        for (fs::path at = fs::absolute(wanted, ec); !at.empty() && !exists_here(at); at = at.parent_path()) {
            missing.insert(missing.begin(), at);
            if (at == at.parent_path()) break;
        }
        for (const auto& path : missing) {
            if (!fs::create_directory(path, ec) && ec) {
                error = "cannot make the folder " + path.string() + ": " + reason(ec);
                return false;
            }
            // The status is that of the entry itself, so a link that took the name is refused even
            // when it leads to a folder.
            if (!fs::is_directory(fs::symlink_status(path, ec))) {
                error = "cannot make the folder " + path.string() + ": something else took its name";
                return false;
            }
            made.push_back(path);
        }
        // Any result besides taken and failed goes round again, where folders that are missing by
        // then are made anew before the next try.
        folder_lock::result taken = lock.take(folder, "topicpop-build", shown, waiting, error);
        if (taken == folder_lock::result::taken) break;
        if (taken == folder_lock::result::failed) return false;
    }
    if (!recover_library(folder, shown, notes_out, error)) {
        // Marks the folder as stuck, so the destructor removes none of the folders, and the caller
        // does not claim that the folder is as it was.
        stuck_switch = true;
        return false;
    }

    fs::path record_path = folder / build_record_name;
    entry_kind record_kind = kind_of(record_path);
    if (record_kind.exists && !record_kind.is_file) {
        error = record_path.string() + " is no record of the builder's, but a folder, a link or a device: move it away";
        return false;
    }
    if (record_kind.exists) {
        std::ifstream in(record_path, std::ios::binary);
        if (!in) {
            error = "cannot read " + record_path.string() + ": " + reason(errno);
            return false;
        }
        for (std::string line; std::getline(in, line);) {
            if (line.ends_with('\r')) line.pop_back();
            if (line.empty() || line.front() == '#') continue;
            // Control characters, a NUL among them, are in no line the
            // builder writes: such a line names nothing.
            if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
                continue;
            // Tested before the line is split at its blank, or "from:" would be read as a file's
            // name. The path is taken whole, blanks included.
            if (line.starts_with(source_tag)) {
                source_in_record = line.substr(sizeof source_tag - 1);
                continue;
            }
            // A line with a blank must be a file's name and a well-formed checksum; a folder with
            // a checksum is dropped. A line without a blank is kept with an empty sum, the form a
            // sub-folder has.
            size_t blank = line.find(' ');
            std::string name = line.substr(0, blank), sum = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (blank != std::string::npos && (!is_checksum(sum) || is_folder_name(name))) continue;
            // Only names TOPICPOP opens, so that no line can lead out of the folder.
            std::string checked = is_folder_name(name) ? name.substr(0, name.size() - 1) : name;
            if (refusal_of(checked) == name_refusal::none) record[name] = sum;
        }
    }

    // mkdtemp replaces the six X with characters that make an unused name, writing into this
    // string, and makes the folder open to its owner alone. Being inside the library's folder, the
    // stage is found by its prefix there.
    std::string stage = (folder / (std::string(stage_prefix) + "XXXXXX")).string();
    if (!mkdtemp(stage.data())) {
        error = "cannot make a folder in " + folder.string() + ": " + reason(errno);
        return false;
    }
    stage_path = stage;
    return true;
}

// True only for a regular file with a recorded checksum that its bytes no longer match. A file
// that cannot be read gives "" as its checksum and so counts as changed, which makes the build
// refuse rather than write over it. Names reached through a link, missing files and folders are
// not changed.
bool library_folder::is_changed(const std::string& dos_name) const {
    auto found = record.find(dos_name);
    if (found == record.end() || found->second.empty() || !link_on_path(folder, dos_name).empty()) return false;
    fs::path path = folder / host_path_of(dos_name);
    if (!kind_of(path).is_file) return false;
    return checksum_of_file(path) != found->second;
}

// Top-level names only, and files of an earlier build are among them: the caller sorts those out
// by the record. A plain file that merely has a stage's name is listed too.
std::vector<std::string> library_folder::author_entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A stage is the builder's, even one a build stopped by force left.
        if (name == build_record_name || (is_stage_name(name) && it->is_directory(ec))) continue;
        names.push_back(name);
    }
    return names;
}

bool library_folder::make_stage_folders(const std::string& dos_name, std::string& error) {
    for (const auto& sub : folders_of(dos_name)) {
        std::error_code ec;
        fs::path path = folder_below(stage_path, sub);
        // A folder already there returns false without an error, so files that share a sub-folder
        // can each ask for it.
        if (!fs::create_directory(path, ec) && ec) {
            error = "cannot make the folder " + path.string() + ": " + reason(ec);
            return false;
        }
    }
    return true;
}

bool library_folder::stage_file(const std::string& dos_name, std::string_view bytes, std::string& error) {
    if (!make_stage_folders(dos_name, error)) return false;
    fs::path path = stage_path / host_path_of(dos_name);
    std::string failure = write_whole_file(path, bytes);
    if (!failure.empty()) error = "cannot write " + path.string() + ": " + failure;
    return failure.empty();
}

// Plans the whole switch as steps first, and touches nothing outside the stage until
// switch_library runs them. The plan has new files, then files and folders no longer written, then
// the record. Along the way it builds the record that the next open() will read.
switch_result library_folder::move_into_place(const std::vector<written_file>& written, const fs::path& source,
                                              switch_report& report, std::string& error) {
    using kind = switch_step::kind;
    std::vector<switch_step> steps;
    int kept = 0;
    // Each entry put aside takes the next number, 0, 1, 2 and so on, so two of them never share
    // one, even when their names are alike in different folders.
    auto put_aside = [&](const std::string& dos_name) { steps.push_back({kind::put_aside, host_name(dos_name), kept++}); };
    std::map<std::string, std::string> now;  // the new record
    std::set<std::string> planned_folders;

    std::vector<written_file> in_order = written;
    // Stable, so files of the same rank keep the order the caller gave them.
    std::stable_sort(in_order.begin(), in_order.end(), [](const written_file& a, const written_file& b) {
        return switch_order(a.name) < switch_order(b.name);
    });
    for (const auto& f : in_order) {
        for (const auto& sub : folders_of(f.name)) {
            if (kind_of(folder_below(folder, sub)).is_folder) {
                // A folder of the author's stays theirs.
                if (record.count(sub)) now[sub] = "";
                continue;
            }
            // Several files may need the same missing folder, but only the first plans a step for
            // it. folders_of gives the outermost first, so "a\" is made before "a\b\".
            if (planned_folders.insert(sub).second) steps.push_back({kind::make_folder, host_name(sub), 0});
            now[sub] = "";
        }
        if (exists_here(folder / host_path_of(f.name))) put_aside(f.name);
        steps.push_back({kind::move_in, host_name(f.name), 0});
        now[f.name] = f.checksum;
    }

    std::set<std::string> going;  // names that the switch removes
    std::set<std::string> links_left;
    auto leave_link = [&](const std::string& sub) {
        if (links_left.insert(sub).second)
            report.left.push_back({host_name(sub), "a link, and nothing is removed through it"});
    };
    std::error_code ec;
    // Files an earlier build wrote and this one does not. A recorded name that is gone, or is a
    // folder by now, gets no step and drops out of the new record.
    for (const auto& [name, sum] : record) {
        if (now.count(name) || is_folder_name(name)) continue;
        if (std::string link = link_on_path(folder, name); !link.empty()) {
            leave_link(link);
            continue;
        }
        fs::path path = folder / host_path_of(name);
        entry_kind k = kind_of(path);
        if (!k.exists || k.is_folder) continue;  // a folder is not what the build wrote
        // The source may lie in this folder under a name that an earlier build recorded; it must
        // not be removed by its own build.
        if (fs::equivalent(path, source, ec)) continue;
        put_aside(name);
        going.insert(name);
        report.removed.push_back(name);
    }
    // The folders it made that nothing is written into now go once empty,
    // the innermost first; one that holds the author's files stays, and
    // stays the builder's.
    for (auto it = record.rbegin(); it != record.rend(); ++it) {
        const std::string& sub = it->first;
        if (!is_folder_name(sub) || now.count(sub)) continue;
        if (std::string link = link_on_path(folder, sub); !link.empty()) {
            leave_link(link);
            continue;
        }
        fs::path path = folder_below(folder, sub);
        if (!kind_of(path).is_folder) continue;
        std::vector<std::string> staying;
        for (fs::directory_iterator entry(path, ec), end; !ec && entry != end; entry.increment(ec)) {
            std::string name = sub + entry->path().filename().string();
            // The listing does not say whether an entry is a file or a folder in the record's
            // spelling, so both forms are looked up.
            if (!going.count(name) && !going.count(name + "\\")) staying.push_back(entry->path().filename().string());
        }
        if (ec) {
            report.left.push_back({host_name(sub), "a folder an earlier build made, which cannot be read (" +
                                                       ec.message() + "): it stays"});
            // Kept in the new record, so that a later build tries again to remove it.
            now[sub] = "";
            ec.clear();
            continue;
        }
        if (staying.empty()) {
            steps.push_back({kind::remove_folder, host_name(sub), 0});
            going.insert(sub);
            continue;
        }
        std::sort(staying.begin(), staying.end());
        std::string list;
        for (const auto& name : staying) list += (list.empty() ? "" : ", ") + name;
        report.left.push_back({host_name(sub), "a folder an earlier build made, which holds files of yours (" + list +
                                                   "): it stays"});
        now[sub] = "";
    }

    std::string record_text = record_heading;
    // Relative to the library's folder, so the record still holds when source and library are
    // moved together. Both paths are made canonical first, or links and dots in them would give a
    // wrong way between the two. Where there is no relative path the result is empty and the from:
    // line is left out.
    fs::path from = fs::weakly_canonical(fs::absolute(source, ec), ec)
                        .lexically_relative(fs::weakly_canonical(fs::absolute(folder, ec), ec));
    if (!from.empty()) record_text += source_tag + from.generic_string() + "\n";
    for (const auto& [name, sum] : now) record_text += name + (sum.empty() ? "" : " " + sum) + "\n";
    fs::path staged_record = stage_path / build_record_name;
    std::string failure = write_whole_file(staged_record, record_text);
    if (!failure.empty()) {
        error = "cannot write " + staged_record.string() + ": " + failure;
        return switch_result::undone;
    }
    // The record's steps come last, behind those of the files it lists, and the old record is put
    // aside like any file that is replaced.
    if (exists_here(folder / build_record_name)) put_aside(build_record_name);
    steps.push_back({kind::move_in, build_record_name, 0});

    std::string outcome;
    switch_result result = switch_library(folder, shown, stage_path, steps, outcome);
    if (result == switch_result::done) {
        moved = true;
        // A switch that is done can still bring a message. It is passed on only if the stage
        // cannot be removed here either; clearing the path then keeps the destructor from trying
        // again and printing a second note.
        if (!outcome.empty()) {
            fs::remove_all(stage_path, ec);
            if (exists_here(stage_path)) report.note = outcome, stage_path.clear();
        }
    } else {
        error = outcome;
        stuck_switch = result == switch_result::stuck;
        // The lists told what the plan would remove or leave, which does not hold when the switch
        // was not completed.
        report.removed.clear();
        report.left.clear();
    }
    return result;
}
