// The folder a library is built into, its record and its stage.
#include "tools/builder/library_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "tools/check/folder_files.h"
#include "tools/check/name_rule.h"

namespace fs = std::filesystem;

namespace {

constexpr char stage_prefix[] = ".topicpop-stage-";
constexpr char record_heading[] =
    "# The files topicpop-build wrote in this folder, one a line as TOPICPOP opens them, and the\n"
    "# sub-folders it made. The next build replaces or removes these and touches nothing else.\n";

std::string reason(int error) { return std::strerror(error); }
std::string reason(const std::error_code& ec) { return ec.message(); }

bool is_folder_name(const std::string& dos_name) { return dos_name.ends_with('\\'); }

// The folders that hold dos_name, outermost first: "a\b\c.txt" gives "a\" and "a\b\".
std::vector<std::string> folders_of(const std::string& dos_name) {
    std::vector<std::string> folders;
    for (size_t at = dos_name.find('\\'); at != std::string::npos && at + 1 < dos_name.size();
         at = dos_name.find('\\', at + 1))
        folders.push_back(dos_name.substr(0, at + 1));
    return folders;
}

// A sub-folder's path below base, named as a folder is: "sub\\" is base/sub.
fs::path folder_below(const fs::path& base, const std::string& sub) { return (base / host_path_of(sub)).parent_path(); }

bool exists_here(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string write_whole_file(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return reason(errno);
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int failure = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return reason(failure);
        }
        done += size_t(n);
    }
    if (::close(fd) != 0) return reason(errno);
    return {};
}

fs::path host_path_of(const std::string& dos_name) {
    std::string host = dos_name;
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

library_folder::~library_folder() {
    std::error_code ec;
    if (!stage_path.empty()) fs::remove_all(stage_path, ec);
    if (moved) return;
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
}

bool library_folder::open(const fs::path& wanted, std::string& error) {
    folder = wanted;
    std::error_code ec;
    // The folders missing above it too, so that a failed build leaves none.
    std::vector<fs::path> missing;
    for (fs::path at = fs::absolute(wanted, ec); !at.empty() && !exists_here(at); at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        if (at == at.parent_path()) break;
    }
    for (const auto& path : missing) {
        if (!fs::create_directory(path, ec) && ec) {
            error = "cannot make the folder " + path.string() + ": " + reason(ec);
            return false;
        }
        made.push_back(path);
    }

    fs::path record_path = folder / build_record_name;
    if (exists_here(record_path) && !fs::is_regular_file(fs::symlink_status(record_path, ec))) {
        error = record_path.string() + " is no record of the builder's, but a folder, a link or a device: move it away";
        return false;
    }
    if (exists_here(record_path)) {
        std::ifstream in(record_path, std::ios::binary);
        if (!in) {
            error = "cannot read " + record_path.string() + ": " + reason(errno);
            return false;
        }
        // Only names TOPICPOP opens, so that no line can lead out of the folder.
        for (std::string line; std::getline(in, line);) {
            if (line.ends_with('\r')) line.pop_back();
            std::string name = is_folder_name(line) ? line.substr(0, line.size() - 1) : line;
            if (!line.empty() && line.front() != '#' && refusal_of(name) == name_refusal::none) record.insert(line);
        }
    }

    std::string stage = (folder / (std::string(stage_prefix) + "XXXXXX")).string();
    if (!mkdtemp(stage.data())) {
        error = "cannot make a folder in " + folder.string() + ": " + reason(errno);
        return false;
    }
    stage_path = stage;
    return true;
}

std::vector<std::string> library_folder::author_entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A stage is the builder's, even one a build stopped by force left.
        if (name == build_record_name || (name.starts_with(stage_prefix) && it->is_directory(ec))) continue;
        names.push_back(name);
    }
    return names;
}

bool library_folder::make_stage_folders(const std::string& dos_name, std::string& error) {
    for (const auto& sub : folders_of(dos_name)) {
        std::error_code ec;
        fs::path path = folder_below(stage_path, sub);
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

bool library_folder::move_into_place(const std::vector<std::string>& written, const fs::path& kept_file,
                                     std::vector<std::string>& removed, std::string& error) {
    std::error_code ec;
    fs::path kept = stage_path / ".replaced";
    if (!fs::create_directory(kept, ec)) {
        error = "cannot make the folder " + kept.string() + ": " + reason(ec);
        return false;
    }
    std::vector<std::function<void()>> undo;
    int kept_count = 0;
    auto fail = [&](const std::string& what, const fs::path& path, const std::error_code& why) {
        error = "cannot " + what + " " + path.string() + ": " + reason(why);
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
        return false;
    };
    // What stands at path goes aside, to come back if a later step fails.
    auto put_aside = [&](const fs::path& path) {
        if (!exists_here(path)) return true;
        fs::path aside = kept / std::to_string(kept_count++);
        fs::rename(path, aside, ec);
        if (ec) return fail("replace", path, ec);
        undo.push_back([path, aside] {
            std::error_code ignored;
            fs::rename(aside, path, ignored);
        });
        return true;
    };
    auto move_in = [&](const fs::path& from, const fs::path& to) {
        if (!put_aside(to)) return false;
        fs::rename(from, to, ec);
        if (ec) return fail("write", to, ec);
        undo.push_back([from, to] {
            std::error_code ignored;
            fs::rename(to, from, ignored);
        });
        return true;
    };

    std::set<std::string> now;  // the new record
    for (const auto& name : written) {
        for (const auto& sub : folders_of(name)) {
            fs::path path = folder_below(folder, sub);
            if (fs::is_directory(fs::symlink_status(path, ec))) {
                if (record.count(sub)) now.insert(sub);
                continue;
            }
            if (!fs::create_directory(path, ec)) return fail("make the folder", path, ec);
            undo.push_back([path] {
                std::error_code ignored;
                fs::remove(path, ignored);
            });
            now.insert(sub);
        }
        if (!move_in(stage_path / host_path_of(name), folder / host_path_of(name))) return false;
        now.insert(name);
    }
    std::vector<std::string> gone;
    for (const auto& name : record) {
        if (now.count(name) || is_folder_name(name)) continue;
        fs::path path = folder / host_path_of(name);
        if (fs::is_directory(fs::symlink_status(path, ec))) continue;  // not what the build wrote
        if (!exists_here(path) || fs::equivalent(path, kept_file, ec)) continue;
        if (!put_aside(path)) return false;
        gone.push_back(name);
    }

    std::string record_text = record_heading;
    for (const auto& name : now) record_text += name + "\n";
    fs::path staged_record = stage_path / build_record_name;
    std::string failure = write_whole_file(staged_record, record_text);
    if (!failure.empty()) {
        error = "cannot write " + staged_record.string() + ": " + failure;
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) (*it)();
        return false;
    }
    if (!move_in(staged_record, folder / build_record_name)) return false;
    moved = true;

    // The folders it made that nothing is written into now go when empty.
    for (auto it = record.rbegin(); it != record.rend(); ++it)
        if (is_folder_name(*it) && !now.count(*it)) fs::remove(folder_below(folder, *it), ec);
    removed = gone;
    return true;
}
