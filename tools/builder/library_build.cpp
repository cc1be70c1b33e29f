// A help library built from its Markdown source, checked before it counts.
#include "tools/builder/library_build.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include "tools/builder/page_layout.h"
#include "tools/builder/paging.h"
#include "tools/builder/source_text.h"
#include "tools/builder/text_audit.h"
#include "tools/check/findings.h"
#include "tools/check/library_check.h"
#include "tools/common/cp437.h"
#include "tools/common/help_drive.h"

namespace fs = std::filesystem;

namespace {

constexpr char title_tag[] = ".title:";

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

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool holds_bytes(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) != bytes.size()) return false;
    std::string held, problem;
    return read_bytes(path, held, problem) && held == bytes;
}

std::string folded(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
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
        library_source library = read_markdown(lines, found);
        name_files(library, found);
        if (!folder.open(request.folder, problem)) return stopped(problem);
        if (!lay_out(library, problem)) return stopped(problem);
        // Only a build without errors writes, so only its text is audited.
        if (found.count(severity::error) == 0) audit_text(lines, shown, found);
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
    std::vector<marked_text> shown;  // what the menus and pages show, for the audit

    // A fault of the host, not of the source: what was found until then
    // may follow from it, so it is all that is said.
    int stopped(const std::string& problem) {
        err << "topicpop-build: " << problem << "; nothing written, " << folder_shown() << " is as it was\n";
        return status_errors;
    }

    // Pages and menus written into the stage, where TOPICPOP's readers
    // page them and the checker walks them.
    bool lay_out(library_source& library, std::string& problem) {
        std::string error;
        if (!mount_help_folder(folder.stage(), error)) {
            problem = error;
            return false;
        }
        start_topicpop();
        files.push_back(menu_file(main_menu_file, library.title, library.title_at, library.topics, library.title_at));
        add_menu_text(library, shown);
        auto page = [&](const topic& t) { return lay_out_page(t, problem); };
        for (const auto& t : library.topics) {
            if (t.is_menu()) {
                if (t.file_name.empty()) continue;
                files.push_back(menu_file(t.file_name, t.label, t.at, t.topics, t.at));
                for (const auto& sub : t.topics)
                    if (!page(sub)) return false;
            } else if (!page(t)) {
                return false;
            }
        }
        for (const auto& f : files)
            if (f.is_menu && !f.name.empty() && !folder.stage_file(f.name, f.bytes, problem)) return false;
        if (found.count(severity::error) == 0) report_checker(walk("", laid_out_totals));
        return true;
    }

    bool lay_out_page(const topic& t, std::string& problem) {
        if (t.file_name.empty() || !t.topics.empty()) return true;
        if (!folder.make_stage_folders(t.file_name, problem)) return false;
        int errors_before = found.count(severity::error);
        std::vector<laid_block> blocks = lay_out_text(t.text, found);
        add_page_text(blocks, shown);
        // Lines found too wide are cut by the reader: no fault of the layout.
        bool laid_out_whole = found.count(severity::error) == errors_before;
        paged_file paged = place_pages(t.file_name, folder.stage() / host_path_of(t.file_name), blocks);
        if (!paged.write_error.empty()) {
            problem = paged.write_error;
            return false;
        }
        built_file f{t.file_name, paged.bytes, false, {}, t.at};
        for (const auto& line : paged.lines) f.line_at.push_back(line.at);
        if (paged.past_last_page)
            found.error(paged.sixth_page_at, "topic \"" + glyphs_utf8(t.label) +
                                                 "\" takes more than five pages: page 6 would begin here, and "
                                                 "TOPICPOP shows five");
        if (laid_out_whole && !paged.fault.empty())
            found.error(t.at, "topicpop-build laid out this topic wrongly: " + glyphs_utf8(paged.fault));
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
    // of this folder wrote, a link or file where it makes a folder, a name
    // DOS takes for one it writes. Other files need --force to stay beside.
    void check_folder() {
        std::error_code ec;
        std::set<std::string> written, written_folded, folders_used;
        std::vector<std::string> unrecorded;
        for (const auto& f : files) {
            written.insert(f.name);
            written_folded.insert(folded(f.name));
            size_t slash = f.name.find('\\');
            if (slash != std::string::npos) folders_used.insert(f.name.substr(0, slash));
        }
        for (const auto& f : files) {
            fs::path target = request.folder / host_path_of(f.name);
            std::string shown = folder_shown() + "/" + host_path_of(f.name).string();
            fs::file_status status = fs::symlink_status(target, ec);
            if (!fs::exists(status)) continue;
            if (fs::equivalent(target, request.source, ec))
                folder_faults.push_back({shown, "is the source, and this build would write over it: name the topic "
                                                "otherwise, or build into another folder"});
            else if (fs::is_directory(status))
                folder_faults.push_back({shown, "is a folder, where this build writes a file: rename it or the topic"});
            else if (!folder.is_recorded(f.name) && !holds_bytes(target, f.bytes))
                unrecorded.push_back(host_path_of(f.name).string());
        }
        // A file that holds what the build writes loses nothing, as with a
        // library an older builder wrote without a record.
        if (!unrecorded.empty())
            folder_faults.push_back({folder_shown(), "holds " + counted(int(unrecorded.size()), "file") + " (" +
                                                         listed(unrecorded) + ") that this build would write over, "
                                                         "and no earlier build of " + folder_shown() +
                                                         " wrote: move them away, or name the topics otherwise"});
        for (const auto& sub : folders_used) {
            fs::file_status status = fs::symlink_status(request.folder / sub, ec);
            if (fs::exists(status) && !fs::is_directory(status))
                folder_faults.push_back({folder_shown() + "/" + sub, std::string("is ") +
                                                (fs::is_symlink(status) ? "a link" : "a file") +
                                                ", where this build makes a folder: move it away"});
        }
        std::vector<std::string> foreign;
        for (const auto& name : folder.author_entries()) {
            if (folder.is_recorded(name) || folder.is_recorded(name + "\\") || folders_used.count(name)) continue;
            if (written.count(name)) continue;  // said above
            if (written_folded.count(folded(name)))
                folder_faults.push_back({folder_shown(), "holds " + name + ", which DOS takes for the " +
                                                             folded(name) + " this build writes: rename or remove it"});
            else
                foreign.push_back(name);
        }
        std::sort(foreign.begin(), foreign.end());
        if (!foreign.empty() && !request.force) {
            folder_faults.push_back({folder_shown(), "holds " + counted(int(foreign.size()), "file") +
                                                         " this build does not write (" + listed(foreign) +
                                                         "): --force writes beside them"});
        }
    }

    std::string folder_shown() const {
        std::string shown = request.folder.string();
        while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        return shown;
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
        std::vector<std::string> written, removed;
        for (const auto& f : files) written.push_back(f.name);
        std::string problem;
        if (!folder.move_into_place(written, request.source, removed, problem)) return stopped(problem);
        std::string error;
        if (!mount_help_folder(request.folder, error)) {
            err << "topicpop-build: " << error << '\n';
            return status_errors;
        }
        check_totals totals;
        std::string shown = folder_shown();
        findings walked = walk(shown, totals);

        // Every file the build wrote must pass; others are the author's.
        int faults = 0, warnings = found.count(severity::warning);
        for (const auto& file : walked.files)
            for (const auto& one : file.found) {
                if (built_named(files, in_folder(file.shown_name, shown))) ++faults;
                else warnings += one.level == severity::warning;
            }
        found.print(out, request.source_name);
        walked.print(out);
        for (const auto& name : removed)
            out << shown << "/" << host_path_of(name).string()
                << ": removed: an earlier build wrote it, and this one does not\n";
        if (faults)
            out << request.source_name << ": error: topicpop-check finds " << counted(faults, "fault")
                << " in the files written: a fault of topicpop-build\n";
        out << request.source_name << ": " << counted(int(files.size()), "file") << ", "
            << counted(laid_out_totals.pages, "page") << " written to " << shown << ": " << counted(faults, "error")
            << ", " << counted(warnings, "warning") << '\n';
        return faults ? status_errors : status_built;
    }
};

}  // namespace

int build_library(const build_request& request, std::ostream& out, std::ostream& err) {
    return library_builder(request, out, err).run();
}
