// topicpop-check: reports what TOPICPOP will make of a help library, in the
// form compilers use, before the library goes to DOS.
#include <cstring>
#include <iostream>
#include <string>

#include "startup/version.h"
#include "tools/check/findings.h"
#include "tools/check/library_check.h"
#include "tools/common/command_line.h"
#include "tools/common/folder_lock.h"
#include "tools/common/help_drive.h"
#include "tools/common/library_switch.h"
#include "tools/common/printable.h"
#include "tools/common/standard_output.h"

namespace {

// 0 also ends --help and --version. 1 covers a failed recovery of the library as well as errors
// found. 2 is shared with report_usage_error and also ends a run whose FOLDER cannot be mounted.
constexpr int status_clean = 0, status_errors = 1, status_usage = usage_status;

constexpr char usage[] =
    "usage: topicpop-check [--warnings-as-errors] FOLDER\n"
    "       topicpop-check --help | --version\n";

constexpr char help[] =
    "Walks the help library in FOLDER from mainhelp.mnu, reading it with\n"
    "TOPICPOP's own readers, then checks every other file of FOLDER and of its\n"
    "sub-folders the same way, and prints one line per finding, FILE:LINE:\n"
    "error: ... or FILE:LINE: warning: ..., with a hint, then a summary. It waits\n"
    "while topicpop-build writes FOLDER, and first finishes or undoes the switch\n"
    "to a new library that a stopped build left, saying so.\n"
    "\n"
    "Errors are topics TOPICPOP cannot open: a missing mainhelp.mnu, a file that\n"
    "is not there or lies in a folder that cannot be read, a name that is too\n"
    "long, one whose parts are not all exact 8.3 DOS names (blanks, a second dot,\n"
    "a character DOS forbids) or a DOS device in any part, a .title: line in\n"
    "capitals, and links, FIFOs and devices in a file's place (only regular files\n"
    "are read). Warnings say what TOPICPOP will show differently from the file:\n"
    "cut lines, titles and topic texts, topics past the fifth, text past the\n"
    "fifth page, empty and spilled pages, lines like page breaks that are not\n"
    "(.PG, an indented .pg) or that lose their text (.pgx ...), a .end that reads\n"
    "otherwise going back, menus that open nothing, list themselves or have no\n"
    "topics, menu names in capitals, files no menu reaches, names that differ\n"
    "only in case, UTF-8, UTF-16, Windows-1252 or Latin-1, NUL and a 1Ah that\n"
    "ends the file early.\n"
    "\n"
    "  --warnings-as-errors  warnings count as errors for the exit status\n"
    "  --help                this text\n"
    "  --version             TOPICPOP's version\n"
    "\n"
    "Exit status: 0 without errors, 1 with errors, 2 for bad usage.\n";

constexpr option_spec options[] = {{"--warnings-as-errors"}, {"--help"}, {"--version"}};

// Adds a plain s for every count but one: "0 files", "1 page", "2 errors".
std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The order matters: mounting resets the PC model, so it comes before start_topicpop, and the
// folder is locked and recovered before TOPICPOP reads it.
int check(int argc, char* argv[]) {
    command_line line = parse_command_line(argc, argv, options);
    // A fault in the command line wins over --help: "--help --bogus" ends as a usage error.
    if (!line.error.empty()) return report_usage_error(std::cerr, "topicpop-check", line.error, usage);
    if (line.has("--help")) {
        std::cout << usage << '\n' << help;
        return status_clean;
    }
    if (line.has("--version")) {
        std::cout << "topicpop-check, for TOPICPOP " << version_text << '\n';
        return status_clean;
    }
    // The parser lets a missing FOLDER pass for the sake of --help and --version, so it is caught
    // only after both.
    if (line.folder.empty()) {
        std::cerr << usage;
        return status_usage;
    }
    const bool warnings_are_errors = line.has("--warnings-as-errors");
    const std::string& folder = line.folder;
    std::string error;
    if (!mount_help_folder(folder, error)) {
        std::cerr << "topicpop-check: " << error << '\n';
        return status_usage;
    }
    // The name used in messages loses its trailing slashes, so "lib//" is reported as "lib". The
    // size test keeps "/" from becoming empty.
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    // A build at work is waited for, and what a stopped one left is
    // finished or undone first. A folder that cannot be held (one that
    // cannot be read) is checked as it stands.
    folder_lock lock;
    // The && runs the recovery only under a lock that was taken; after gone or failed the check
    // simply goes on. The lock lives until check returns, so the whole walk is read under it. The
    // waiting notice goes to std::cerr, the recovery's notes to std::cout ahead of the findings.
    if (lock.take(folder, "topicpop-check", printable(shown), std::cerr, error) == folder_lock::result::taken &&
        !recover_library(folder, printable(shown), std::cout, error)) {
        std::cerr << "topicpop-check: " << error << '\n';
        return status_errors;
    }
    start_topicpop();

    findings found;
    check_totals totals = check_library(shown, found);
    found.print(std::cout);
    int errors = found.count(severity::error), warnings = found.count(severity::warning);
    // With one warning and --warnings-as-errors, the line reads "lib: 3 files, 12 pages: 0 errors,
    // 1 warning (counted as errors)".
    std::cout << printable(shown) << ": " << counted(totals.files, "file") << ", " << counted(totals.pages, "page") << ": "
              << counted(errors, "error") << ", " << counted(warnings, "warning")
              << (warnings_are_errors && warnings ? " (counted as errors)" : "") << '\n';
    // Groups as errors || (option && warnings): two warnings without errors give 1 with the option
    // and 0 without it.
    return errors || (warnings_are_errors && warnings) ? status_errors : status_clean;
}

}  // namespace

int main(int argc, char* argv[]) {
    watch_standard_output();
    // check runs first, as the argument, so its status is handed over once the report has been
    // written.
    return standard_output_status(check(argc, argv), "topicpop-check");
}
