// A help library built from its Markdown source, checked before it counts.
#include "tools/builder/library_build.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "tools/builder/diagnostics.h"
#include "tools/builder/file_names.h"
#include "tools/builder/library_folder.h"
#include "tools/builder/markdown.h"
#include "tools/builder/outline.h"
#include "tools/builder/page_layout.h"
#include "tools/builder/paging.h"
#include "tools/builder/source_text.h"
#include "tools/builder/text_audit.h"
#include "tools/check/findings.h"
#include "tools/check/folder_files.h"
#include "tools/check/library_check.h"
#include "tools/common/cp437.h"
#include "tools/common/help_drive.h"
#include "tools/common/printable.h"

namespace fs = std::filesystem;

namespace {

constexpr char title_tag[] = ".title:";
// The page file that topics are paged in before they have names: none of
// theirs, since a made name has letters and digits alone.
constexpr char paging_name[] = "~paging.tmp";

struct built_file {
    std::string name;
    std::string bytes;
    bool is_menu = false;
    std::vector<source_position> line_at;  // the source of each of its lines
    source_position topic_at;              // the heading it comes from
};

std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

bool read_bytes(const fs::path& path, std::string& bytes, std::string& problem) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || !in.is_open()) problem = errno ? std::strerror(errno) : "read error";
    return problem.empty();
}

// Names one after another; past shown_at_most of them, how many more.
std::string listed(const std::vector<std::string>& names, size_t shown_at_most = SIZE_MAX) {
    std::string list;
    for (size_t i = 0; i < names.size() && i < shown_at_most; ++i) list += (list.empty() ? "" : ", ") + names[i];
    if (names.size() > shown_at_most) list += " and " + std::to_string(names.size() - shown_at_most) + " more";
    return list;
}

bool holds_bytes(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) != bytes.size()) return false;
    std::string held, problem;
    return read_bytes(path, held, problem) && held == bytes;
}

built_file menu_file(const std::string& name, const std::string& title, source_position title_at,
                     const std::vector<topic>& topics, source_position topic_at) {
    built_file f{name, "", true, {}, topic_at};
    auto add = [&](const std::string& line, source_position at) {
        f.bytes += line + "\r\n";
        f.line_at.push_back(at);
    };
    if (!title.empty()) add(title_tag + title, title_at);
    for (const auto& t : topics) add(t.file_name + ":" + t.label, t.at);
    return f;
}

// The built file a report names, with the folder in front of the name
// taken off: spelt as DOS or as the host spells a sub-folder, as the
// checker names a file in one.
const built_file* built_named(const std::vector<built_file>& files, const std::string& shown) {
    for (const auto& f : files)
        if (shown == f.name || shown == host_path_of(f.name).string()) return &f;
    return nullptr;
}

// A report's file name without the folder in front.
std::string in_folder(const std::string& shown_name, const std::string& shown_folder) {
    return shown_name.substr(std::min(shown_folder.size() + 1, shown_name.size()));
}

// The checker's walk over a mounted folder, as topicpop-check walks it.
findings walk(const std::string& shown_folder, check_totals& totals) {
    start_topicpop();
    findings found;
    totals = check_library(shown_folder, found);
    return found;
}

class library_builder {
public:
    library_builder(const build_request& request, std::ostream& out, std::ostream& err)
        : request(request), out(out), err(err) {}

    int run() {
        std::error_code ec;
        if (!fs::is_regular_file(request.source, ec)) {
            err << "topicpop-build: " << request.source_name << " is not a file\n";
            return status_usage;
        }
        if (fs::exists(request.folder, ec) && !fs::is_directory(request.folder, ec)) {
            err << "topicpop-build: " << request.folder.string() << " is not a folder\n";
            return status_usage;
        }
        std::string bytes, problem;
        if (!read_bytes(request.source, bytes, problem))
            return stopped("cannot read " + request.source_name + ": " + problem);
        std::vector<source_line> lines = read_source(bytes, found);
        // A source that is not lines of UTF-8 has said so once; its text means nothing.
        if (lines.empty()) return report_unwritten();
        section document = read_markdown(lines, found);
        if (!folder.open(request.folder, folder_shown(), out, err, problem)) {
            if (!folder.stuck()) return stopped(problem);
            err << "topicpop-build: " << problem << "; nothing written\n";
            return status_errors;
        }
        library_source library;
        if (!fit(document, library, problem)) return stopped(problem);
        name_files(library, found);
        if (!lay_out(library, problem)) return stopped(problem);
        // Only a build without errors writes, so only its text is audited.
        if (found.count(severity::error) == 0) audit_text(lines, shown_text(library), found);
        if (found.count(severity::error) == 0) check_folder();
        if (found.count(severity::error) || !folder_faults.empty()) return report_unwritten();
        return write_and_check();
    }

private:
    const build_request& request;
    std::ostream& out;
    std::ostream& err;
    diagnostics found;
    std::vector<built_file> files;
    std::vector<std::pair<std::string, std::string>> folder_faults;  // where, and what is wrong
    library_folder folder;
    check_totals laid_out_totals;
    std::string grouping;  // how the topics were grouped, for the summary

    // A fault of the host, not of the source: what was found until then
    // may follow from it, so it is all that is said.
    int stopped(const std::string& problem) {
        err << "topicpop-build: " << problem << "; nothing written, " << folder_shown() << " is as it was\n";
        return status_errors;
    }

    // The outline fitted to the menus, its pages found by TOPICPOP's own
    // page reader in the stage, under a name no topic has.
    bool fit(const section& document, library_source& library, std::string& problem) {
        if (!mount_help_folder(folder.stage(), problem)) return false;
        start_topicpop();
        const fs::path scratch = folder.stage() / paging_name;
        page_text page = [&](const std::vector<laid_block>& blocks) {
            return place_pages(paging_name, scratch, blocks);
        };
        bool fitted = fit_outline(document, page, library, found, problem);
        std::error_code ec;
        // Left in the stage, it would be checked as a file of the library.
        if (!fs::remove(scratch, ec) && ec && fitted) {
            problem = "cannot remove " + scratch.string() + ": " + ec.message();
            return false;
        }
        grouping = library.grouping;
        return fitted;
    }

    // Pages and menus written into the stage, where the checker walks them.
    bool lay_out(library_source& library, std::string& problem) {
        files.push_back(menu_file(main_menu_file, library.title, library.title_at, library.topics, library.title_at));
        for (const auto& t : library.topics) {
            if (t.is_menu()) {
                if (t.file_name.empty()) continue;
                files.push_back(menu_file(t.file_name, t.label, t.at, t.topics, t.at));
                for (const auto& sub : t.topics)
                    if (!write_page(sub, problem)) return false;
            } else if (!write_page(t, problem)) {
                return false;
            }
        }
        for (const auto& f : files)
            if (f.is_menu && !f.name.empty() && !folder.stage_file(f.name, f.bytes, problem)) return false;
        if (found.count(severity::error) == 0) report_checker(walk("", laid_out_totals));
        return true;
    }

    bool write_page(const topic& t, std::string& problem) {
        if (t.file_name.empty()) return true;
        if (!folder.make_stage_folders(t.file_name, problem)) return false;
        fs::path path = folder.stage() / host_path_of(t.file_name);
        if (std::string failure = write_whole_file(path, t.paged.bytes); !failure.empty()) {
            problem = "cannot write " + path.string() + ": " + failure;
            return false;
        }
        built_file f{t.file_name, t.paged.bytes, false, {}, t.at};
        for (const auto& line : t.paged.lines) f.line_at.push_back(line.at);
        if (t.paged.past_last_page)
            found.error(t.paged.sixth_page_at, "topic \"" + glyphs_utf8(t.label) +
                                                   "\" takes more than five pages: page 6 would begin here, and "
                                                   "TOPICPOP shows five");
        // A layout with errors is cut where the reader cuts it: no fault of the layout.
        if (found.count(severity::error) == 0 && !t.paged.fault.empty())
            found.error(t.at, "topicpop-build laid out this topic wrongly: " + glyphs_utf8(t.paged.fault));
        files.push_back(f);
        return true;
    }

    // What the checker finds in the laid-out library, at the source of the
    // file's line it names. It walks only a library without errors, so what
    // it finds is never one of them again.
    void report_checker(const findings& walked) {
        for (const auto& file : walked.files) {
            std::string name = in_folder(file.shown_name, "");
            const built_file* f = built_named(files, name);
            for (const auto& one : file.found) {
                if (!f) {
                    found.error({1, 1}, glyphs_utf8(name) + ":" + std::to_string(one.line) + ": " + one.message);
                    continue;
                }
                bool in_file = one.line >= 1 && size_t(one.line) <= f->line_at.size();
                found.error(in_file ? f->line_at[size_t(one.line - 1)] : f->topic_at, one.message);
            }
        }
    }

    // What the build may not write over: the source, a file no earlier build
    // of this folder wrote, a file changed since one did, a link or file
    // where it makes a folder, a name DOS takes for one it writes, the
    // library another source made. Other files need --force to stay beside.
    void check_folder() {
        std::error_code ec;
        std::set<std::string> written, folders_used;
        // The names written in each folder, by its name ("" is the top, "sub\\").
        std::map<std::string, std::set<std::string>> in_level;
        for (const auto& f : files) {
            written.insert(f.name);
            std::string level;
            for (size_t from = 0;;) {
                size_t slash = f.name.find('\\', from);
                in_level[level].insert(f.name.substr(from, slash - from));
                if (slash == std::string::npos) break;
                level = f.name.substr(0, slash + 1);
                from = slash + 1;
            }
            size_t slash = f.name.find('\\');
            if (slash != std::string::npos) folders_used.insert(f.name.substr(0, slash));
        }
        auto shown_at = [&](const std::string& dos_name) {
            std::string host = host_name(dos_name);
            return folder_shown() + (host.empty() ? "" : "/" + host);
        };
        const std::string keep_edit = "move the change into " + request.source_name +
                                      " and build again with --discard-edits";
        std::vector<std::string> unrecorded;
        for (const auto& f : files) {
            fs::path target = request.folder / host_path_of(f.name);
            std::string shown = shown_at(f.name);
            fs::file_status status = fs::symlink_status(target, ec);
            if (!fs::exists(status)) continue;
            if (fs::equivalent(target, request.source, ec))
                folder_faults.push_back({shown, "is the source, and this build would write over it: name the topic "
                                                "otherwise, or build into another folder"});
            else if (fs::is_directory(status))
                folder_faults.push_back({shown, "is a folder, where this build writes a file: rename it or the topic"});
            else if (!folder.is_recorded(f.name) && !holds_bytes(target, f.bytes))
                unrecorded.push_back(host_path_of(f.name).string());
            else if (!request.discard_edits && folder.is_changed(f.name) && !holds_bytes(target, f.bytes))
                folder_faults.push_back({shown, "was changed since topicpop-build wrote it, and this build would "
                                                "write over the change: " + keep_edit});
        }
        // A file that holds what the build writes loses nothing, as with a
        // library an older builder wrote without a record.
        if (!unrecorded.empty())
            folder_faults.push_back({folder_shown(), "holds " + counted(int(unrecorded.size()), "file") + " (" +
                                                         listed(unrecorded) + ") that this build would write over, "
                                                         "and no earlier build of " + folder_shown() +
                                                         " wrote: move them away, or name the topics otherwise"});
        for (const auto& [name, checksum] : folder.recorded())
            if (!request.discard_edits && !written.count(name) && folder.is_changed(name) &&
                !fs::equivalent(request.folder / host_path_of(name), request.source, ec))
                folder_faults.push_back({shown_at(name), "was changed since topicpop-build wrote it, and this "
                                                         "build, which no longer writes it, would remove it: " +
                                                         keep_edit});
        // Every folder on the way to a file, the outermost that is none.
        std::vector<std::string> not_folders;
        for (const auto& [level, names] : in_level) {
            if (level.empty() || std::any_of(not_folders.begin(), not_folders.end(),
                                             [&](const std::string& above) { return level.starts_with(above); }))
                continue;
            fs::file_status status = fs::symlink_status(folder_below(request.folder, level), ec);
            if (!fs::exists(status) || fs::is_directory(status)) continue;
            not_folders.push_back(level);
            folder_faults.push_back({shown_at(level), std::string("is ") +
                                                          (fs::is_symlink(status) ? "a link" : "a file") +
                                                          ", where this build makes a folder: move it away"});
        }
        // DOS takes a name for another that differs only in case, in every folder.
        auto twin_of = [&](const std::string& level, const std::string& entry) {
            for (const auto& name : in_level[level])
                if (name != entry && lower(name) == lower(entry)) return name;
            return std::string();
        };
        auto refuse_twin = [&](const std::string& level, const std::string& entry, const std::string& twin) {
            folder_faults.push_back({shown_at(level), "holds " + entry + ", which DOS takes for the " + twin +
                                                          " this build writes: rename or remove it"});
        };
        for (const auto& [level, names] : in_level) {
            fs::path path = folder_below(request.folder, level);
            if (level.empty() || !fs::is_directory(fs::symlink_status(path, ec))) continue;
            for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
                std::string entry = it->path().filename().string();
                if (names.count(entry) || folder.is_recorded(level + entry) || folder.is_recorded(level + entry + "\\"))
                    continue;
                if (std::string twin = twin_of(level, entry); !twin.empty()) refuse_twin(level, entry, twin);
            }
        }
        std::vector<std::string> foreign;
        for (const auto& name : folder.author_entries()) {
            if (folder.is_recorded(name) || folder.is_recorded(name + "\\") || folders_used.count(name)) continue;
            if (written.count(name)) continue;  // said above
            if (std::string twin = twin_of("", name); !twin.empty())
                refuse_twin("", name, twin);
            else
                foreign.push_back(name);
        }
        std::sort(foreign.begin(), foreign.end());
        if (!foreign.empty() && !request.force) {
            folder_faults.push_back({folder_shown(), "holds " + counted(int(foreign.size()), "file") +
                                                         " this build does not write (" + listed(foreign) +
                                                         "): --force writes beside them"});
        }
        const fs::path& from = folder.recorded_source();
        if (!from.empty() && !request.discard_edits &&
            fs::weakly_canonical(fs::absolute(request.folder / from, ec), ec) !=
                fs::weakly_canonical(fs::absolute(request.source, ec), ec))
            folder_faults.push_back({folder_shown(), "holds the library that topicpop-build made from " +
                                                         (request.folder / from).lexically_normal().string() +
                                                         ", not from " + request.source_name + ": build " +
                                                         request.source_name + " into another folder, or give "
                                                         "--discard-edits to replace that library"});
    }

    std::string folder_shown() const {
        std::string shown = request.folder.string();
        while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        return printable(shown);
    }

    // What the summary tells of the layout: how the topics were grouped,
    // and the addresses left out, which lead nowhere on DOS.
    std::string summary_notes() const {
        std::string notes = grouping.empty() ? "" : "; " + grouping;
        int links = found.links_left_out, images = found.images_left_out;
        if (links || images)
            notes += "; the addresses of " + (links ? counted(links, "link") : "") + (links && images ? " and " : "") +
                     (images ? counted(images, "image") : "") + " left out";
        return notes;
    }

    int report_unwritten() {
        found.print(out, request.source_name);
        for (const auto& [where, fault] : folder_faults) out << where << ": error: " << fault << '\n';
        int errors = found.count(severity::error) + int(folder_faults.size());
        out << request.source_name << ": " << counted(errors, "error") << ", "
            << counted(found.count(severity::warning), "warning") << ": nothing written\n";
        return status_errors;
    }

    int write_and_check() {
        std::vector<written_file> written;
        for (const auto& f : files) written.push_back({f.name, checksum_of(f.bytes)});
        std::string problem;
        switch_report report;
        std::string shown = folder_shown();
        {
            // A stop signal waits until the folder holds the one library or the other.
            signal_hold hold;
            switch_result result = folder.move_into_place(written, request.source, report, problem);
            if (result == switch_result::undone) return stopped(problem);
            if (result == switch_result::stuck) {
                err << "topicpop-build: " << problem << '\n';
                return status_errors;
            }
            if (int signal = hold.pending()) {
                err << "topicpop-build: " << strsignal(signal) << " came while the library was moved into " << shown
                    << ", which was finished first: " << shown << " holds the new library\n";
                return status_errors;  // the signal ends it once let through
            }
        }
        std::string error;
        if (!mount_help_folder(request.folder, error)) {
            err << "topicpop-build: " << error << '\n';
            return status_errors;
        }
        check_totals totals;
        findings walked = walk(shown, totals);

        // Every file the build wrote must pass; what is found in the
        // author's files is theirs, and only counted here.
        int faults = 0, warnings = found.count(severity::warning);
        findings own;
        std::vector<std::string> others;
        int other_errors = 0, other_warnings = 0;
        for (const auto& file : walked.files) {
            bool is_built = built_named(files, in_folder(file.shown_name, shown)) != nullptr;
            if (!is_built) {
                if (!file.found.empty()) others.push_back(in_folder(file.shown_name, shown));
                for (const auto& one : file.found) (one.level == severity::error ? other_errors : other_warnings)++;
                continue;
            }
            for (const auto& one : file.found) {
                ++faults;
                own.add(file.shown_name, one.line, one.level, one.message, one.hint);
            }
        }
        found.print(out, request.source_name);
        own.print(out);
        for (const auto& name : report.removed)
            out << shown << "/" << host_path_of(name).string()
                << ": removed: an earlier build wrote it, and this one does not\n";
        for (const auto& [path, why] : report.left) out << shown << "/" << path << ": left as it is: " << why << '\n';
        if (!others.empty()) {
            std::string counts = other_errors && other_warnings
                                     ? counted(other_errors, "error") + " and " + counted(other_warnings, "warning")
                                     : other_errors ? counted(other_errors, "error") : counted(other_warnings, "warning");
            out << shown << ": note: topicpop-check " << shown << " finds " << counts << " in "
                << counted(int(others.size()), "file") << " this build did not write (" << listed(others, 3) << ")\n";
        }
        if (!report.note.empty()) out << shown << ": note: " << report.note << '\n';
        if (faults)
            out << request.source_name << ": error: topicpop-check finds " << counted(faults, "fault")
                << " in the files written: a fault of topicpop-build\n";
        out << request.source_name << ": " << counted(int(files.size()), "file") << ", "
            << counted(laid_out_totals.pages, "page") << " written to " << shown << ": " << counted(faults, "error")
            << ", " << counted(warnings, "warning") << summary_notes() << '\n';
        return faults ? status_errors : status_built;
    }
};

}  // namespace

int build_library(const build_request& request, std::ostream& out, std::ostream& err) {
    return library_builder(request, out, err).run();
}
