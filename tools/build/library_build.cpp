// A help library built from its Markdown source, checked before it counts.
#include "tools/build/library_build.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "tools/build/diagnostics.h"
#include "tools/build/file_names.h"
#include "tools/build/markdown.h"
#include "tools/build/page_layout.h"
#include "tools/build/paging.h"
#include "tools/build/source_text.h"
#include "tools/check/file_scan.h"
#include "tools/check/findings.h"
#include "tools/check/library_check.h"
#include "tools/common/cp437.h"
#include "tools/common/help_drive.h"

namespace fs = std::filesystem;

namespace {

// Builds the library in two rounds, so that the target folder is touched only once the source has
// passed. The first round reads the source, names its topics and lays the files out in a temporary
// folder, where the checker walks them and its findings are carried back to source positions. If
// neither the source nor the target folder gives an error, the second round writes the same bytes
// to the target and walks them again there. The files list, filled by the layout, is what the
// folder check, the writing and the final report all work from; diagnostics gather in one place
// until the end.
constexpr char title_tag[] = ".title:";

// Line n of the file has its source at line_at[n - 1]; topic_at serves for findings on a line
// outside that list.
struct built_file {
    std::string name;
    std::string bytes;
    bool is_menu = false;
    std::vector<source_position> line_at;  // the source of each of its lines
    source_position topic_at;              // the heading it comes from
};

std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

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

// A file that cannot be opened reads as empty.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The checker's walk over a mounted folder, without the findings about
// bytes: the builder writes the PC's characters on purpose, so what looks
// like UTF-8 or an early end-of-file mark there is what the source said.
// Nor the spilled section: a block longer than a page runs on over the
// next on purpose, and the builder compares every page with its layout.
findings walk(const std::string& shown_folder, const std::vector<built_file>& files, check_totals& totals) {
    // Started afresh for each walk, since a build walks twice: the temporary folder, then the
    // target.
    start_topicpop();
    findings found;
    totals = check_library(shown_folder, found);
    for (const auto& f : files) {
        std::string shown = shown_folder + "/" + f.name;
        // The byte findings are made a second time into a list of their own, then taken out of the
        // checker's by equal line and message. Both must be worded alike for that to work, so the
        // line limit here has to suit the kind of file.
        findings bytes;
        file_scan scan;
        if (scan_help_file(f.name.c_str(), f.is_menu ? menu_line_limit : page_line_limit, f.bytes, scan))
            report_bytes(scan, shown, bytes);
        for (auto& file : found.files) {
            if (file.shown_name != shown) continue;
            // Without findings there is no file entry, and front() must not be called.
            for (const auto& b : bytes.files.empty() ? std::vector<finding>{} : bytes.files.front().found)
                std::erase_if(file.found, [&](const finding& x) { return x.line == b.line && x.message == b.message; });
            // Matched by the checker's wording: if that message changes, the finding comes back
            // for blocks that run on.
            std::erase_if(file.found, [](const finding& x) {
                return x.message.find(" is full before its page break") != std::string::npos;
            });
        }
    }
    return found;
}

// Good for one run: found, files and folder_faults only ever grow. The request and both streams
// are held by reference and must outlive it.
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
        // A folder that does not exist yet is fine: write_and_check creates it.
        if (fs::exists(request.folder, ec) && !fs::is_directory(request.folder, ec)) {
            err << "topicpop-build: " << request.folder.string() << " is not a folder\n";
            return status_usage;
        }
        std::vector<source_line> lines = read_source(read_bytes(request.source), found);
        // A source that is not lines of UTF-8 has said so once; its text means nothing.
        if (lines.empty()) return report_unwritten();
        library_source library = read_markdown(lines, found);
        name_files(library, found);
        // False means that the temporary folder could not be made or mounted, which err has been
        // told. Errors in the source are left in found and stop the build below.
        if (!lay_out(library)) return status_errors;
        // files is complete only after the layout, and the folder is judged only for a source
        // without errors.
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
    // Kept apart from found because they have no place in the source; report_unwritten adds them
    // to the error count.
    std::vector<std::string> folder_faults;

    // Pages and menus written into a folder of the builder's own, where
    // TOPICPOP's readers page them and the checker walks them.
    bool lay_out(library_source& library) {
        std::string stage = (fs::temp_directory_path() / "topicpop-build-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so stage is the path from
        // here on.
        if (!mkdtemp(stage.data())) {
            err << "topicpop-build: cannot make a temporary folder\n";
            return false;
        }
        std::string error;
        if (!mount_help_folder(stage, error)) {
            err << "topicpop-build: " << error << '\n';
            fs::remove_all(stage);
            return false;
        }
        start_topicpop();
        files.push_back(menu_file(main_menu_file, library.title, library.title_at, library.topics, library.title_at));
        for (const auto& t : library.topics) {
            if (t.is_menu()) {
                // A menu without a name is left out together with its topics.
                if (t.file_name.empty()) continue;
                files.push_back(menu_file(t.file_name, t.label, t.at, t.topics, t.at));
                for (const auto& sub : t.topics) lay_out_page(sub, stage);
            } else {
                lay_out_page(t, stage);
            }
        }
        for (const auto& f : files)
            if (f.is_menu && !f.name.empty()) std::ofstream(fs::path(stage) / f.name, std::ios::binary) << f.bytes;
        // The menus must be on disk by now, as the walk reads the whole folder.
        if (found.count(severity::error) == 0) {
            check_totals totals;
            report_checker(walk("", files, totals));
        }
        fs::remove_all(stage);
        return true;
    }

    void lay_out_page(const topic& t, const std::string& stage) {
        // A topic with topics of its own is no page, and one without a name has no path to be laid
        // out at.
        if (t.file_name.empty() || !t.topics.empty()) return;
        int errors_before = found.count(severity::error);
        std::vector<laid_block> blocks = lay_out_text(t.text, found);
        // Lines found too wide are cut by the reader: no fault of the layout.
        bool laid_out_whole = found.count(severity::error) == errors_before;
        paged_file paged = place_pages(t.file_name, fs::path(stage) / t.file_name, blocks);
        built_file f{t.file_name, paged.bytes, false, {}, t.at};
        for (const auto& line : paged.lines) f.line_at.push_back(line.at);
        // The error stands where the sixth page would begin, which shows the author how much to
        // move or cut.
        if (paged.past_last_page)
            found.error(paged.sixth_page_at, "topic \"" + glyphs_utf8(t.label) +
                                                 "\" takes more than five pages: page 6 would begin here, and "
                                                 "TOPICPOP shows five");
        if (laid_out_whole && !paged.fault.empty())
            found.error(t.at, "topicpop-build laid out this topic wrongly: " + glyphs_utf8(paged.fault));
        files.push_back(f);
    }

    // What the checker finds in the laid-out library, at the source of the
    // file's line it names. It walks only a library without errors, so what
    // it finds is never one of them again.
    void report_checker(const findings& walked) {
        for (const auto& file : walked.files) {
            // walk was given an empty folder name, so files are shown as /intro.txt; the slash
            // goes to match the names in files.
            std::string name = file.shown_name.substr(1);
            const built_file* f = nullptr;
            for (const auto& candidate : files)
                if (candidate.name == name) f = &candidate;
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

    // Files in the folder that the build would not write; a name that
    // differs from one it writes in case alone cannot stay beside it.
    void check_folder() {
        std::error_code ec;
        if (!fs::is_directory(request.folder, ec)) return;
        std::set<std::string> written, written_folded;
        for (const auto& f : files) written.insert(f.name), written_folded.insert(folded(f.name));
        std::vector<std::string> foreign;
        for (const auto& entry : fs::directory_iterator(request.folder, ec)) {
            std::string name = entry.path().filename().string();
            // The same name exactly is no fault: the build overwrites that file.
            if (written.count(name)) continue;
            // With intro.txt to be written, an Intro.txt in the folder is a fault that --force
            // does not lift; it lifts only the one about foreign files.
            if (written_folded.count(folded(name)))
                folder_faults.push_back("holds " + name + ", which DOS takes for the " + folded(name) +
                                        " this build writes: rename or remove it");
            else
                foreign.push_back(name);
        }
        // Directory order is unspecified; sorting keeps the message the same from run to run.
        std::sort(foreign.begin(), foreign.end());
        if (!foreign.empty() && !request.force) {
            std::string list;
            for (const auto& name : foreign) list += (list.empty() ? "" : ", ") + name;
            folder_faults.push_back("holds " + counted(int(foreign.size()), "file") +
                                    " this build does not write (" + list + "): --force writes beside them");
        }
    }

    // Gives help for help//, but leaves a lone / as it is. The names that walk compares are built
    // from this form.
    std::string folder_shown() const {
        std::string shown = request.folder.string();
        while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        return shown;
    }

    int report_unwritten() {
        found.print(out, request.source_name);
        for (const auto& fault : folder_faults) out << folder_shown() << ": error: " << fault << '\n';
        int errors = found.count(severity::error) + int(folder_faults.size());
        out << request.source_name << ": " << counted(errors, "error") << ", "
            << counted(found.count(severity::warning), "warning") << ": nothing written\n";
        return status_errors;
    }

    int write_and_check() {
        std::error_code ec;
        // An error here is not reported by itself: it shows when the first file cannot be opened.
        fs::create_directories(request.folder, ec);
        for (const auto& f : files) {
            std::ofstream file(request.folder / f.name, std::ios::binary | std::ios::trunc);
            file << f.bytes;
            if (!file) {
                err << "topicpop-build: cannot write " << (request.folder / f.name).string() << '\n';
                return status_errors;
            }
        }
        std::string error;
        // The last mount was the temporary folder, which is gone, so the target must be mounted
        // before the walk.
        if (!mount_help_folder(request.folder, error)) {
            err << "topicpop-build: " << error << '\n';
            return status_errors;
        }
        check_totals totals;
        std::string shown = folder_shown();
        findings walked = walk(shown, files, totals);

        // Every file the build wrote must pass; others are the author's.
        int faults = 0, warnings = found.count(severity::warning);
        std::set<std::string> written;
        for (const auto& f : files) written.insert(shown + "/" + f.name);
        for (const auto& file : walked.files)
            for (const auto& one : file.found) {
                // In a file just written, a finding of any level is a fault and fails the build.
                // In other files, which only --force lets through, warnings are counted, while
                // errors are printed but enter neither total.
                if (written.count(file.shown_name)) ++faults;
                else warnings += one.level == severity::warning;
            }
        found.print(out, request.source_name);
        walked.print(out);
        if (faults)
            out << request.source_name << ": error: topicpop-check finds " << counted(faults, "fault")
                << " in the files written: a fault of topicpop-build\n";
        out << request.source_name << ": " << counted(totals.files, "file") << ", " << counted(totals.pages, "page")
            << " written to " << shown << ": " << counted(faults, "error") << ", " << counted(warnings, "warning")
            << '\n';
        return faults ? status_errors : status_built;
    }
};

}  // namespace

int build_library(const build_request& request, std::ostream& out, std::ostream& err) {
    // The builder lives only for this call, so the references it holds stay valid.
    return library_builder(request, out, err).run();
}
