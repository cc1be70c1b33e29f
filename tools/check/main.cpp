// topicpop-check: reports what TOPICPOP will make of a help library, in the
// form compilers use, before the library goes to DOS.
#include <cstring>
#include <iostream>
#include <string>

#include "startup/version.h"
#include "tools/check/findings.h"
#include "tools/check/library_check.h"
#include "tools/common/help_drive.h"

namespace {

constexpr int status_clean = 0, status_errors = 1, status_usage = 2;

constexpr char usage[] =
    "usage: topicpop-check [--warnings-as-errors] FOLDER\n"
    "       topicpop-check --help | --version\n";

constexpr char help[] =
    "Walks the help library in FOLDER from mainhelp.mnu, reading it with TOPICPOP's own\n"
    "readers, then checks every other file of FOLDER the same way, and prints one line\n"
    "per finding, FILE:LINE: error: ... or warning: ..., with a hint, then a summary.\n"
    "\n"
    "Errors are topics TOPICPOP cannot open: a missing mainhelp.mnu, a file that is not\n"
    "there, a name that is too long, not an 8.3 DOS name or a DOS device, a .title: line\n"
    "in capitals, and links, FIFOs and devices in a file's place (only regular files are\n"
    "read). Warnings say what TOPICPOP will show differently from the file: cut lines,\n"
    "titles and topic texts, topics past the fifth, text past the fifth page, empty and\n"
    "spilled pages, menus that open nothing or list themselves, menu names in capitals,\n"
    "files no menu reaches, names that differ only in case, UTF-8, UTF-16, NUL and 1Ah.\n"
    "\n"
    "  --warnings-as-errors  warnings count as errors for the exit status\n"
    "  --help                this text\n"
    "  --version             TOPICPOP's version\n"
    "\n"
    "Exit status: 0 without errors, 1 with errors, 2 for bad usage.\n";

std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

int main(int argc, char* argv[]) {
    bool warnings_are_errors = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << usage << '\n' << help;
            return status_clean;
        }
        if (arg == "--version") {
            std::cout << "topicpop-check, for TOPICPOP " << version_text << '\n';
            return status_clean;
        }
        if (arg == "--warnings-as-errors") {
            warnings_are_errors = true;
        } else if (arg.starts_with("-") || !folder.empty()) {
            std::cerr << "topicpop-check: unexpected " << arg << "\n" << usage;
            return status_usage;
        } else {
            folder = arg;
        }
    }
    if (folder.empty()) {
        std::cerr << usage;
        return status_usage;
    }
    std::string error;
    if (!mount_help_folder(folder, error)) {
        std::cerr << "topicpop-check: " << error << '\n';
        return status_usage;
    }
    start_topicpop();
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();

    findings found;
    check_totals totals = check_library(shown, found);
    unmount_help_folder();
    found.print(std::cout);
    int errors = found.count(severity::error), warnings = found.count(severity::warning);
    std::cout << shown << ": " << counted(totals.files, "file") << ", " << counted(totals.pages, "page") << ": "
              << counted(errors, "error") << ", " << counted(warnings, "warning")
              << (warnings_are_errors && warnings ? " (counted as errors)" : "") << '\n';
    return errors || (warnings_are_errors && warnings) ? status_errors : status_clean;
}
