// topicpop-build: writes the help library that one Markdown file describes,
// laid out and checked by TOPICPOP's own code.
#include <filesystem>
#include <iostream>
#include <string>

#include "startup/version.h"
#include "tools/builder/library_build.h"
#include "tools/common/standard_output.h"

namespace {

// Printed on standard output ahead of the longer text for --help, and on standard error behind a
// complaint or, when no source is named, alone.
constexpr char usage[] =
    "usage: topicpop-build [--force] [--discard-edits] SOURCE.md [-o FOLDER]\n"
    "       topicpop-build --help | --version\n";

// Repeats in words what build decides in code, such as the option names and the default folder, so
// a change to either has to be made in both.
constexpr char help[] =
    "Writes the help library that SOURCE.md describes into FOLDER (SOURCE without\n"
    ".md unless -o names it): the # heading is the main menu's title, each ##\n"
    "heading one of its topics, and a ## with ### headings below it a menu of its\n"
    "own; a document written otherwise is fitted to the menus, each change a\n"
    "warning. The text under a heading becomes its page file: paragraphs and lists\n"
    "wrapped at 70 columns, code and tables line for line, ten lines a page, ---\n"
    "after a blank line a page break (right under text, it underlines a heading).\n"
    "UTF-8 becomes the IBM PC's characters, with CR LF line ends. Files are named\n"
    "from their headings, or by {#name.txt} behind the heading.\n"
    "\n"
    "The pages are found by TOPICPOP's own page reader, and the library is checked\n"
    "by topicpop-check's walk before and after it is written. Each fault is reported\n"
    "as SOURCE.md:LINE:COLUMN: error: ..., and then nothing is written.\n"
    "\n"
    "FOLDER/.topicpop-build records the files the build wrote and the source: the\n"
    "next build replaces them and removes those it no longer writes, and writes\n"
    "over no other file, nor one changed by hand since. The library is moved into\n"
    "place only once all of it is written, and so that a build stopped at any point\n"
    "leaves the old library or the new one: when a file cannot be written, FOLDER\n"
    "is left as it was. One build or check at a time works in a folder.\n"
    "\n"
    "  -o FOLDER        the folder to write; made when it is not there\n"
    "  --force          write into a folder that holds other files too, leaving them\n"
    "                   alone\n"
    "  --discard-edits  write over, or remove, files changed by hand since the last\n"
    "                   build, and replace a library built from another source\n"
    "  --help           this text\n"
    "  --version        TOPICPOP's version\n"
    "\n"
    "Exit status: 0 when built, 1 with errors (nothing written) or when the output\n"
    "cannot be written, 2 for bad usage.\n";

// Hands the status back instead of exiting, so that build can end on it in one statement and main
// still passes it through standard_output_status.
int bad_usage(const std::string& why) {
    std::cerr << "topicpop-build: " << why << '\n' << usage;
    return status_usage;
}

// Arguments are read left to right and --help or --version answers at once: "--help --bogus"
// prints the help, "--bogus --help" is bad usage. build_library is called only when the whole line
// has been read.
int build(int argc, char* argv[]) {
    build_request request;
    bool folder_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage << '\n' << help;
            return status_built;
        }
        if (arg == "--version") {
            std::cout << "topicpop-build, for TOPICPOP " << version_text << '\n';
            return status_built;
        }
        if (arg == "--force") {
            request.force = true;
        } else if (arg == "--discard-edits") {
            request.discard_edits = true;
        } else if (arg == "-o") {
            // Keeps argv[++i] below off the null pointer that ends argv. The next argument is
            // taken as it stands, so "-o --force" names a folder called --force.
            if (i + 1 == argc) return bad_usage("-o needs a folder");
            if (folder_given) return bad_usage("unexpected -o " + std::string(argv[i + 1]));
            request.folder = argv[++i];
            folder_given = true;
            // An unset variable in a script: never the current folder.
            if (request.folder.empty()) return bad_usage("-o names no folder");
        } else if (arg.starts_with("-") || !request.source_name.empty()) {
            // Reached by an unknown option and by a second source: "a.md b.md" complains of b.md.
            // A source whose name begins with a dash can be given as ./-a.md.
            return bad_usage("unexpected " + arg);
        } else {
            request.source_name = arg;
        }
    }
    // True also when the only source given was an empty argument.
    if (request.source_name.empty()) {
        std::cerr << usage;
        return status_usage;
    }
    request.source = request.source_name;
    // A source that is no file is said to be none before any folder is named after it.
    std::error_code ec;
    // With ec a failed lookup counts as no file instead of throwing, and build_library then gets
    // the source with an empty folder.
    if (!folder_given && std::filesystem::is_regular_file(request.source, ec)) {
        // docs/guide.md gives docs/guide; only the last extension goes, so a.b.md gives a.b.
        request.folder = request.source.parent_path() / request.source.stem();
        // A source without an extension, docs/guide, is its own stem, and the folder would be the
        // source file itself.
        if (request.folder == request.source) return bad_usage("name the folder to write with -o");
    }
    return build_library(request, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
    watch_standard_output();
    // build runs to its end before standard_output_status is entered, so its output has been
    // written by then.
    return standard_output_status(build(argc, argv), "topicpop-build");
}
