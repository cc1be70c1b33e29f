// topicpop-check over small libraries, each showing one finding, and the
// exact lines it prints; its options and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The main menu of one page topic, and that page.
library_files page_library(const std::string& page) {
    // The page's bytes go in as given, without a pass through dos_lines, so a test can choose its
    // own line ends, NUL bytes or a missing last line end. The two files here are the "2 files" of
    // the summaries that tests of a single page expect.
    return {{"mainhelp.mnu", dos_lines({"page.txt:The page"})}, {"page.txt", page}};
}

// Takes the menu as plain lines and gives them DOS line ends. page.txt is written whether or not
// the menu names it, so a menu passed here should list it somewhere: otherwise the checker adds a
// warning that no menu reaches the file, and the exact comparison of the output fails.
library_files menu_library(const std::vector<std::string>& menu_lines) {
    return {{"mainhelp.mnu", dos_lines(menu_lines)}, {"page.txt", dos_lines({"text"})}};
}

// One library and the whole of what the checker must print for it. A case holds its files by
// value, so the tables below can be read in any order and a case added without touching the
// others.
struct check_case {
    const char* name;
    // The name's ending picks what is made: "sub/" is a folder, "page.txt ->" a link whose second
    // string is its target, "page.txt |" a FIFO. Any other name is a plain file, and the second
    // string its bytes.
    library_files files;
    std::vector<std::string> expected;  // every line, the summary last
    // 1 when the summary counts an error, 0 when it counts warnings alone or nothing. With
    // --warnings-as-errors a warning gives 1 too.
    int status;
};

const std::string ten_lines = dos_lines(numbered_lines(1, 10));
// The common end of the findings about names that are too long or not 8.3. The device names do not
// use it: con.txt is short enough already, so their advice is just to rename the file and the
// topic.
const std::string rename_hint = "rename the file and the topic to at most 8 characters, a dot and at most 3";
// Ends both the UTF-8 and the UTF-16 findings, so a change to the checker's wording is made once
// here.
const std::string save_hint = "save the file as CP437 (DOS's own character set) or plain ASCII";
// The middle of the UTF-16 findings, between how the encoding was recognised and save_hint. It
// ends in "; " because save_hint is joined straight onto it.
const std::string utf16_shown =
    "TOPICPOP shows its bytes as CP437, one character as two, and the NUL byte of each ends the text on its line; ";

// Writes the case's files to a scratch folder, runs the checker on it and compares the complete
// output, so an extra finding, a lost one or a changed order fails as surely as a changed word.
// The options go directly before the folder's name and so must end in a space, as
// "--warnings-as-errors " does.
void expect_output(const check_case& c, const std::string& options = "") {
    // A table's cases share the two checks below, so without the name a failure would not tell
    // which case it came from.
    SCOPED_TRACE(c.name);
    scratch_library library(c.files);
    // The checker is started from the parent and given the bare name lib, so its lines begin
    // "lib/" and not with a scratch path that the expected text could not know. The timeout turns
    // a checker that hangs into a failed case: timeout then ends with status 124, which no case
    // expects.
    command_result r = run_command("cd " + library.parent.string() + " && timeout 60 " CHECK_TOOL " " + options + "lib");
    std::string expected;
    // Each line carries its own line end, the summary too, so output that lacks the final one does
    // not match.
    for (const auto& line : c.expected) expected += line + "\n";
    // EXPECT rather than ASSERT: the status is still compared when the text differs, and the
    // caller's loop goes on to its next case.
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, c.status);
}

}  // namespace

TEST(Checker, FilesTopicPopCannotOpen) {
    // The length and the 8.3 form are separate findings. "longername.txt" has 14 characters and
    // fails on length; "ninechars.tx" has 12, which passes the length, but nine stand before the
    // dot. A file whose own name is not 8.3 is left out of the summary: the case with introduction
    // and a.b.mnu writes four files and expects "2 files, 1 page". In the sub-folder case
    // .git/odd.txt is neither counted nor warned of, which leaves 4 files of the 5 written.
    const check_case cases[] = {
        {"no main menu", {{"page.txt", "text"}},
         {"lib/mainhelp.mnu:1: error: the main menu mainhelp.mnu is missing: every pop-up shows \"Can't open "
          "file\" and closes; write a mainhelp.mnu",
          "lib/page.txt:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib: 1 file, 1 page: 1 error, 1 warning"},
         1},
        {"a topic's file is missing", menu_library({"page.txt:Page", "gone.txt:Gone"}),
         {"lib/mainhelp.mnu:2: error: \"gone.txt\" is not in the folder: F2 shows \"Can't open file\"; write the "
          "file, or mend the name",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"a name longer than 12 characters", menu_library({"page.txt:Page", "longername.txt:Long"}),
         {"lib/mainhelp.mnu:2: error: \"longername.txt\" is longer than 12 characters: F2 shows \"Can't open "
          "file\"; " + rename_hint,
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"not an 8.3 name", menu_library({"page.txt:Page", "ninechars.tx:Long"}),
         {"lib/mainhelp.mnu:2: error: \"ninechars.tx\" is not an 8.3 DOS name: F2 shows \"Can't open file\"; " +
              rename_hint,
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"a DOS device name", menu_library({"page.txt:Page", "con.txt:Console"}),
         {"lib/mainhelp.mnu:2: error: TOPICPOP will not open \"con.txt\", a name DOS keeps for a device: F2 "
          "shows \"Can't open file\"; rename the file and the topic",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        // A driver adds devices that DOS opens by name in every folder, as
        // the model's DOS has HIMEM's and an EMS manager's.
        {"a driver's device name", menu_library({"page.txt:Page", "EMMXXXX0.txt:Expanded memory"}),
         {"lib/mainhelp.mnu:2: error: TOPICPOP will not open \"EMMXXXX0.txt\", a name DOS keeps for a device: F2 "
          "shows \"Can't open file\"; rename the file and the topic",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"names DOS reads otherwise, or not at all",
         {{"mainhelp.mnu", dos_lines({"con :Console", "introduction:Intro", "..\\page.txt:Up",
                                      "sub\\con:Sub console", "a.b.mnu:Dotted"})},
          {"introduction", "text"}, {"page.txt", "text"}, {"a.b.mnu", "text"}},
         {"lib/mainhelp.mnu:1: error: \"con \" is not an 8.3 DOS name: F1 shows \"Can't open file\"; " + rename_hint,
          "lib/mainhelp.mnu:2: error: \"introduction\" is not an 8.3 DOS name: F2 shows \"Can't open file\"; " +
              rename_hint,
          "lib/mainhelp.mnu:3: error: \"..\\page.txt\" is not an 8.3 DOS name: F3 shows \"Can't open file\"; " +
              rename_hint,
          "lib/mainhelp.mnu:4: error: TOPICPOP will not open \"sub\\con\", a name DOS keeps for a device: F4 shows "
          "\"Can't open file\"; rename the file and the topic",
          "lib/mainhelp.mnu:5: error: \"a.b.mnu\" is not an 8.3 DOS name: F5 shows \"Can't open file\"; " + rename_hint,
          "lib/page.txt:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib: 2 files, 1 page: 5 errors, 1 warning"},
         1},
        {"a name in a folder", {{"mainhelp.mnu", dos_lines({"sub\\page.txt:Page"})}, {"sub/", ""}, {"sub/page.txt", "text"}},
         {"lib: 2 files, 1 page: 0 errors, 0 warnings"},
         0},
        {"a folder", {{"mainhelp.mnu", dos_lines({"page.txt:Page", "sub:Folder"})}, {"page.txt", "text"}, {"sub/", ""}},
         {"lib/mainhelp.mnu:2: error: \"sub\" is a folder, not a file: F2 shows \"Can't open file\"; name a file, "
          "not a folder",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        // Sub-folders are checked as the folder is, but for one TOPICPOP
        // could open nothing in.
        {"files no menu reaches in sub-folders",
         {{"mainhelp.mnu", dos_lines({"s\\page.txt:Page"})}, {"s/page.txt", "text"}, {"s/odd.txt", "text"},
          {"s/d/odd.mnu", "x.txt:X"}, {".git/odd.txt", "text"}},
         {"lib/s/d/odd.mnu:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib/s/d/odd.mnu:1: error: \"x.txt\" is not in the folder: F1 shows \"Can't open file\"; write the "
          "file, or mend the name",
          "lib/s/odd.txt:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib: 4 files, 2 pages: 1 error, 2 warnings"},
         1},
    };
    // Each case gets a scratch library of its own, so no file of one case can be found, or
    // reported as unreached, in another.
    for (const auto& c : cases) expect_output(c);
}

// What the host holds in a file's place is named, never read: a link
// that loops or leads nowhere, a FIFO, a device. Each is an error at the
// topic, or at the main menu, and the checker ends.
TEST(Checker, WhatIsNotAFileIsNamed) {
    // A fault in the main menu has no key to name, since no menu comes up at all; its findings say
    // this where a topic's say "F1 shows".
    const std::string every_pop_up = "every pop-up shows \"Can't open file\" and closes";
    // What stands in a file's place is not counted as a file: with page.txt a link, a FIFO or a
    // device, the summary has mainhelp.mnu alone, and with the main menu itself a broken link it
    // has 0 files. The same FIFO is an error when a topic names it and just a warning, with status
    // 0, when no menu does.
    const check_case cases[] = {
        {"a page that links to itself", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt ->", "page.txt"}},
         {"lib/mainhelp.mnu:1: error: \"page.txt\" is a link that leads back to itself: F1 shows \"Can't open "
          "file\"; put the file itself in its place",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"},
         1},
        {"a main menu that links to itself", {{"mainhelp.mnu ->", "mainhelp.mnu"}},
         {"lib/mainhelp.mnu:1: error: the main menu mainhelp.mnu is a link that leads back to itself: " +
              every_pop_up + "; put the file itself in its place",
          "lib: 0 files, 0 pages: 1 error, 0 warnings"},
         1},
        {"a main menu that links to nothing", {{"mainhelp.mnu ->", "nowhere"}},
         {"lib/mainhelp.mnu:1: error: the main menu mainhelp.mnu is a link to a file that is not there: " +
              every_pop_up + "; point the link at the file, or put the file in its place",
          "lib: 0 files, 0 pages: 1 error, 0 warnings"},
         1},
        {"a sub-menu that links to nothing", {{"mainhelp.mnu", dos_lines({"sub.mnu:Sub"})}, {"sub.mnu ->", "nowhere"}},
         {"lib/mainhelp.mnu:1: error: \"sub.mnu\" is a link to a file that is not there: F1 shows \"Can't open "
          "file\"; point the link at the file, or put the file in its place",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"},
         1},
        {"a page that links to nothing", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt ->", "nowhere"}},
         {"lib/mainhelp.mnu:1: error: \"page.txt\" is a link to a file that is not there: F1 shows \"Can't open "
          "file\"; point the link at the file, or put the file in its place",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"},
         1},
        {"a FIFO", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt |", ""}},
         {"lib/mainhelp.mnu:1: error: \"page.txt\" is a FIFO, not a file: F1 shows \"Can't open file\"; put a "
          "plain text file in its place",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"},
         1},
        {"a link to a device that never ends", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt ->", "/dev/zero"}},
         {"lib/mainhelp.mnu:1: error: \"page.txt\" is a device, not a file: F1 shows \"Can't open file\"; put a "
          "plain text file in its place",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"},
         1},
        {"a FIFO no menu reaches", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"}, {"spare.txt |", ""}},
         {"lib/spare.txt:1: warning: no menu reaches this file, a FIFO, not a file; remove it",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
    };
    // The time limit in expect_output matters most for these cases: opening a FIFO for reading
    // waits for a writer that never comes, and /dev/zero has no end. A checker that tried to read
    // either one would be stopped after 60 seconds and fail the case.
    for (const auto& c : cases) expect_output(c);
}

// Root reads whatever it likes: as root the checker runs as nobody here,
// where the system lets it, and the test is skipped where it does not.
TEST(Checker, WhatTheUserMayNotRead) {
    // Permission bits do not hold root back, so the cases would find nothing unreadable. Dropping
    // the supplementary groups as well keeps root's groups from granting access. For an ordinary
    // user the prefix is empty and the checker runs as that user.
    std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // This tries the prefix and the checker together, before any file is made. It fails if setpriv
    // is absent or refused, and also if the other user cannot reach or run the tool, so none of
    // these is mistaken for a wrong finding.
    if (run_command(as_user + CHECK_TOOL " --version").status != 0) GTEST_SKIP() << "no user to run the checker as";
    // Apart from check_case because it must also say which path to close. It has no status, since
    // each case here ends in an error and so in 1.
    struct unreadable_case {
        const char* name;
        library_files files;
        // Starts with "lib", since it is joined to the scratch folder and not to the library;
        // "lib" alone closes the whole library.
        std::string unreadable;  // below the scratch folder
        std::vector<std::string> expected;
    } cases[] = {
        {"a file", menu_library({"page.txt:Page"}), "lib/page.txt",
         {"lib/mainhelp.mnu:1: error: \"page.txt\" is a file you may not read: F1 shows \"Can't open file\"; make "
          "it readable (chmod a+r)",
          "lib: 1 file, 0 pages: 1 error, 0 warnings"}},
        {"the folder", menu_library({"page.txt:Page"}), "lib",
         {"lib/mainhelp.mnu:1: error: the folder lib cannot be read (Permission denied): every pop-up shows "
          "\"Can't open file\" and closes; make it readable (chmod a+rx lib)",
          "lib: 0 files, 0 pages: 1 error, 0 warnings"}},
        {"a sub-folder", {{"mainhelp.mnu", dos_lines({"sub\\page.txt:Page"})}, {"sub/page.txt", "text"}}, "lib/sub",
         {"lib/sub:1: warning: the folder cannot be read (Permission denied): TOPICPOP opens none of its files; "
          "make it readable (chmod a+rx)",
          "lib/mainhelp.mnu:1: error: \"sub\\page.txt\" is in the folder lib/sub, which cannot be read (Permission "
          "denied): F1 shows \"Can't open file\"; make it readable (chmod a+rx lib/sub)",
          "lib: 1 file, 0 pages: 1 error, 1 warning"}},
    };
    // This does the work of expect_output by hand, because the permissions must change after the
    // files are written and before the checker runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_library library(c.files);
        // The checker looks up lib from this folder, and the user it runs as needs search
        // permission here to do so. A scratch folder open to its owner alone would stop it before
        // it came to the path the case closes.
        std::filesystem::permissions(library.parent, std::filesystem::perms(0755));
        // With no permission bits at all the owner is refused too, so the case holds both for
        // nobody and for an ordinary user who owns the files.
        std::filesystem::permissions(library.parent / c.unreadable, std::filesystem::perms::none);
        // The shell changes folder as the user who runs the tests; the prefix applies to the
        // checker alone.
        command_result r = run_command("cd " + library.parent.string() + " && " + as_user + CHECK_TOOL " lib");
        // Opened again before the checks, so that it happens whether they pass or not. An ordinary
        // user can neither list nor empty a folder left without permissions, so the scratch files
        // would be stuck in it.
        std::filesystem::permissions(library.parent / c.unreadable, std::filesystem::perms(0755));
        std::string expected;
        for (const auto& line : c.expected) expected += line + "\n";
        EXPECT_EQ(r.output, expected);
        EXPECT_EQ(r.status, 1);
    }
}

// A file's name that holds a control character, a line end among them, is
// printed as its C escape: each finding one line.
TEST(Checker, NamesWithControlCharactersStayOnTheirLine) {
    // The main menu and its page give no findings of their own, so the output holds just the
    // warnings for the files added below.
    library_files files = page_library(dos_lines({"text"}));
    std::string expected;
    // 1 to 0x1F is 31 names, the 31 warnings of the summary. NUL is left out because a file name
    // on the host cannot hold it.
    for (int c = 1; c < 0x20; ++c) {
        std::string name = "a" + std::string(1, char(c)) + "b.txt";
        files.push_back({name, "text"});
        // These three print as a letter. The other control characters print as hex, even those for
        // which C has a letter: the vertical tab is \x0b.
        const char* escapes[] = {"\\n", "\\r", "\\t"};
        char hex[8];
        // Two digits, padded with a zero: for c = 1 this gives \x01, and the line starts
        // "lib/a\x01b.txt:1:". At four characters and the closing NUL it fits the eight bytes of
        // hex.
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        std::string shown = c == '\n' ? escapes[0] : c == '\r' ? escapes[1] : c == '\t' ? escapes[2] : hex;
        // The lines are gathered by rising character code, so the test also fixes the order of the
        // findings: by the bytes of the names, not by their printed form. Sorted as printed, \n,
        // \r and \t would come before every \x name; here \x01 comes first.
        expected += "lib/a" + shown + "b.txt:1: warning: no menu reaches this file; list it in a menu, or remove it\n";
    }
    scratch_library library(files);
    command_result r = run_command("cd " + library.parent.string() + " && " CHECK_TOOL " lib");
    // The folder holds 33 files, but the 31 added ones are warned of and not counted: the "2
    // files" are mainhelp.mnu and page.txt.
    EXPECT_EQ(r.output, expected + "lib: 2 files, 1 page: 0 errors, 31 warnings\n");
}

// A stray file of gigabytes costs the checker no more than the first
// megabyte of it, which is far more than TOPICPOP shows; and so for the
// builder, which checks the folder it wrote.
TEST(Checker, AHugeFileIsReadNoFurtherThanItNeeds) {
    scratch_library library(page_library(dos_lines({"text"})));
    // The unnamed stream is closed at the end of this statement, so the byte is in the file before
    // the next line changes its size.
    std::ofstream(library.folder() / "stray.txt") << "x";
    // 6 times 2 to the 30th is 6442450944, the size the warning must print. The cast comes before
    // the shift because the result does not fit a 32-bit int. Growing a file this way writes no
    // data, so on a file system with sparse files it takes almost no disk space.
    std::filesystem::resize_file(library.folder() / "stray.txt", uintmax_t(6) << 30);
    std::ofstream(library.parent / "help.md") << "# Help\n\n## Page\n\nText.\n";
    // 512 MB of address space: what the tools take, and not a copy of the file.
    const std::string limited = "cd " + library.parent.string() + " && ulimit -v 524288 && ";
    // The limit is set in the shell that run_command starts, so it binds the tool and not the test
    // program. ulimit -v counts in units of 1024 bytes: 524288 of them are 512 MB, a twelfth of
    // the stray file's size, so reading the whole file into memory must fail.
    command_result check = run_command(limited + CHECK_TOOL " lib");
    EXPECT_EQ(check.status, 0) << check.output;
    // Searches for the one line instead of comparing the whole output, so other findings about the
    // same file do not matter. 1048576 is 2 to the 20th, the megabyte the checker reads.
    EXPECT_NE(check.output.find("lib/stray.txt:1: warning: the file is 6442450944 bytes, and the checker reads its "
                                "first 1048576, more than TOPICPOP ever shows of a file; cut it to what TOPICPOP "
                                "shows, or remove it\n"),
              std::string::npos)
        << check.output;
    std::filesystem::create_directory(library.parent / "built");
    // Moved, not written again: within one scratch folder a rename copies no data. The file must
    // be in place before the builder runs, so that the builder's check of its output folder meets
    // it.
    std::filesystem::rename(library.folder() / "stray.txt", library.parent / "built/stray.txt");
    command_result build = run_command(limited + BUILD_TOOL " --force help.md -o built");
    // Just the status is compared; the output is shown if the test fails, since running out of
    // address space would otherwise leave little to go on.
    EXPECT_EQ(build.status, 0) << build.output;
}

// DOS matches names whatever their case, and so does the checker.
TEST(Checker, NamesMatchWhateverTheirCase) {
    // Three spellings meet here: the main menu's file is in capitals, the topic says Page.Txt and
    // the file is PAGE.TXT. With no warning of an unreached file, both were matched. An extension
    // in a topic is another matter: "EDIT.MNU" names a page, as a case in MenuFindings shows.
    expect_output({"case", {{"MAINHELP.MNU", dos_lines({"Page.Txt:Page"})}, {"PAGE.TXT", "text"}},
                   {"lib: 2 files, 1 page: 0 errors, 0 warnings"}, 0});
}

// In these cases an error means a topic that shows "Can't open file"; a warning means that
// something else shows than the menu's text suggests, or nothing. Being listed is not enough to be
// reached from: sub.mnu lists deep.mnu, so deep.mnu gets no warning of its own, but it does not
// open from there, and page.txt, listed in deep.mnu alone, counts as unreached.
TEST(Checker, MenuFindings) {
    // The long line is 9 bytes of "page.txt:", 60 of text, 4 of "rest" and 2 of line end, 75 in
    // all. The first 68 take 59 bytes of the text, so its last "t" joins the rest as "trest";
    // without the line end, 66 characters fit. In the tab case the tab counts 8 columns from the
    // start of the topic's text, not of the line: 8 and 45 letters make 53, and the 50 shown are 8
    // spaces, eight times "topic" and "to".
    const check_case cases[] = {
        {"an empty main menu", {{"mainhelp.mnu", ""}},
         {"lib/mainhelp.mnu:1: warning: no topics: TOPICPOP shows an empty menu at every pop-up, and its keys do "
          "nothing; write a line FILE:TEXT for each topic",
          "lib: 1 file, 0 pages: 0 errors, 1 warning"},
         0},
        {"a menu of a title alone", {{"mainhelp.mnu", dos_lines({"sub.mnu:Sub"})}, {"sub.mnu", dos_lines({".title:Sub"})}},
         {"lib/sub.mnu:1: warning: no topics: TOPICPOP shows an empty menu, and its keys do nothing; write a line "
          "FILE:TEXT for each topic",
          "lib: 2 files, 0 pages: 0 errors, 1 warning"},
         0},
        {"a title cut at 55", menu_library({".title:" + repeated(5, "0123456789") + "ABCDEFGH", "page.txt:Page"}),
         {"lib/mainhelp.mnu:1: warning: title is 58 characters: TOPICPOP shows the first 55, \"" +
              repeated(5, "0123456789") + "ABCDE\"; shorten it to 55",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        // Its first 68 bytes hold a topic text cut at 50 as well.
        {"a line longer than the menu reader's 68 bytes",
         menu_library({"page.txt:" + repeated(6, "topic text") + "rest", "page.txt:Second"}),
         {"lib/mainhelp.mnu:1: warning: line is 75 bytes with its line end, more than the 68 TOPICPOP reads at "
          "once: its rest, \"trest\", becomes topic F2, an empty topic that does nothing, and the topics below "
          "it move down 1 key; shorten the line to 66 characters",
          "lib/mainhelp.mnu:1: warning: topic text is 59 columns: TOPICPOP shows the first 50, \"" +
              repeated(5, "topic text") + "\"; shorten it to 50",
          "lib: 2 files, 1 page: 0 errors, 2 warnings"},
         0},
        {"a topic text cut at 50 columns, tabs expanded", menu_library({"page.txt:\t" + repeated(9, "topic")}),
         {"lib/mainhelp.mnu:1: warning: topic text is 53 columns: TOPICPOP shows the first 50, \"" +
              std::string(8, ' ') + repeated(8, "topic") + "to\"; shorten it to 50",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a sixth topic", menu_library({"page.txt:1", "page.txt:2", "page.txt:3", "page.txt:4", "page.txt:5",
                                        "page.txt:6"}),
         {"lib/mainhelp.mnu:6: warning: topic past the fifth: TOPICPOP shows five (F1 to F5) and ignores this "
          "line; move it to a menu of its own",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"an empty line among the topics", menu_library({"page.txt:Page", ""}),
         {"lib/mainhelp.mnu:2: warning: empty line: TOPICPOP shows F2 as an empty topic that does nothing; remove "
          "the line, or write it as FILE:TEXT",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a menu chosen from a menu other than mainhelp.mnu",
         {{"mainhelp.mnu", dos_lines({"sub.mnu:Sub"})}, {"sub.mnu", dos_lines({"deep.mnu:Deep"})},
          {"deep.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"}},
         {"lib/sub.mnu:1: warning: \"deep.mnu\" is a menu file chosen from a menu other than mainhelp.mnu: "
          "choosing it (F1) does nothing; only page files open from here; list it in mainhelp.mnu instead",
          "lib/page.txt:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib: 4 files, 1 page: 0 errors, 2 warnings"},
         0},
        {"a file no menu reaches", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"},
                                    {"spare.txt", "text"}},
         {"lib/spare.txt:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib: 3 files, 2 pages: 0 errors, 1 warning"},
         0},
        {"a menu name in capitals", {{"mainhelp.mnu", dos_lines({"EDIT.MNU:Editing"})},
                                     {"edit.mnu", dos_lines({".title:Editing"})}},
         {"lib/mainhelp.mnu:1: warning: \"EDIT.MNU\" names a page file, since only \"mnu\" in lower case makes a "
          "menu: F1 shows the menu's own text as a page; write the extension as \"mnu\" to make it a menu",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a title tag in capitals", menu_library({".TITLE:Help", "page.txt:Page"}),
         {"lib/mainhelp.mnu:1: error: \".TITLE:\" does not begin a title, which takes \".title:\" in lower case: "
          "TOPICPOP reads the line as topic F1, which shows \"Can't open file\"; write \".title:\"",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"the main menu lists itself", menu_library({"mainhelp.mnu:Myself", "page.txt:Page"}),
         {"lib/mainhelp.mnu:1: warning: \"mainhelp.mnu\" is this menu itself: choosing it (F1) reads it again and "
          "shows it as it is; remove the line, or name another file",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a sub-menu lists itself", {{"mainhelp.mnu", dos_lines({"sub.mnu:Sub"})},
                                     {"sub.mnu", dos_lines({"sub.mnu:Self", "page.txt:Page"})}, {"page.txt", "text"}},
         {"lib/sub.mnu:1: warning: \"sub.mnu\" is this menu itself: choosing it (F1) does nothing; remove the "
          "line, or name another file",
          "lib: 3 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a missing name near a file that is there", {{"mainhelp.mnu", dos_lines({"serach.txt:Search"})},
                                                      {"search.txt", "text"}},
         {"lib/mainhelp.mnu:1: error: \"serach.txt\" is not in the folder: F1 shows \"Can't open file\"; did you "
          "mean search.txt?",
          "lib: 2 files, 1 page: 1 error, 0 warnings"},
         1},
        {"two names that differ only in case", {{"mainhelp.mnu", dos_lines({"list.txt:List"})},
                                                {"list.txt", "text"}, {"LIST.TXT", "text"}},
         {"lib/LIST.TXT:1: warning: \"LIST.TXT\" and \"list.txt\" differ only in case: DOS sees one file, and "
          "keeps only one of them; rename or remove one of them",
          "lib: 3 files, 2 pages: 0 errors, 1 warning"},
         0},
        // Its findings come now, not once a menu names it.
        {"a menu no menu reaches", {{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", "text"},
                                    {"old.mnu", dos_lines({"page.txt:Page", "gone.txt:Gone"})}},
         {"lib/old.mnu:1: warning: no menu reaches this file; list it in a menu, or remove it",
          "lib/old.mnu:2: error: \"gone.txt\" is not in the folder: F2 shows \"Can't open file\"; write the file, "
          "or mend the name",
          "lib: 3 files, 1 page: 1 error, 1 warning"},
         1},
    };
    for (const auto& c : cases) expect_output(c);
}

// The samples that hold NUL bytes pass their length to std::string, because the constructor
// without one stops at the first NUL. Change the text and the number must change too: the sample
// with a byte-order mark is 2 bytes of mark and 8 characters of 2 bytes, 18 in all.
TEST(Checker, PageFindings) {
    const std::string fifty_lines = dos_lines(numbered_lines(1, 50));
    const check_case cases[] = {
        {"a line cut at 70 columns after tab expansion", page_library(dos_lines({"\t" + repeated(7, "0123456789")})),
         {"lib/page.txt:1: warning: line is 78 columns wide after tab expansion: TOPICPOP shows the first 70, \"" +
              std::string(8, ' ') + repeated(6, "0123456789") + "01\"; break it at 70 columns",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a line longer than the page reader's 98 bytes", page_library(dos_lines({repeated(10, "abcdefg"), repeated(14, "0123456") + "rest"})),
         {"lib/page.txt:2: warning: line is 104 bytes with its line end, more than the 98 TOPICPOP reads at "
          "once: its rest, \"rest\", shows as a line of its own; break it at 70 columns",
          "lib/page.txt:2: warning: line is 98 columns wide after tab expansion: TOPICPOP shows the first 70, \"" +
              repeated(10, "0123456") + "\"; break it at 70 columns",
          "lib: 2 files, 1 page: 0 errors, 2 warnings"},
         0},
        {"lines past the fifth page", page_library(dos_lines(numbered_lines(1, 51))),
         {"lib/page.txt:51: warning: text from here on lies past page 5: TOPICPOP shows five pages and never "
          "this; move it to a page file of its own",
          "lib: 2 files, 5 pages: 0 errors, 1 warning"},
         0},
        {"five full pages and a page break", page_library(fifty_lines + ".pg\r\n"),
         {"lib: 2 files, 5 pages: 0 errors, 0 warnings"}, 0},
        {"five full pages and an end line", page_library(fifty_lines + ".end\r\n\r\n"),
         {"lib: 2 files, 5 pages: 0 errors, 0 warnings"}, 0},
        {"a page break behind a full page", page_library(ten_lines + dos_lines({".end", "after"})),
         {"lib/page.txt:11: warning: page break leaves page 2 empty: -PgDn- on page 1 leads to it; remove the "
          "page break",
          "lib: 2 files, 3 pages: 0 errors, 1 warning"},
         0},
        {"a section longer than a page",
         page_library(dos_lines({"first", ".pg"}) + dos_lines(numbered_lines(1, 25)) + dos_lines({".pg", "last"})),
         {"lib/page.txt:13: warning: page 2 is full before its page break: from this line on, the rest of the "
          "section shows on a page of its own; end the page with a .pg line where it should end, 10 lines a "
          "page at most",
          "lib: 2 files, 5 pages: 0 errors, 1 warning"},
         0},
        {"UTF-8", page_library(dos_lines({"plain", "caf\xC3\xA9", "na\xC3\xAFve \xE2\x80\x94 dash"})),
         {"lib/page.txt:2: warning: the file is UTF-8, by its bytes C3 A9 for \"\xC3\xA9\": TOPICPOP shows its "
          "bytes as CP437, these as \"├⌐\" (2 lines like this); " + save_hint,
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a 1Ah before the end", page_library("one\r\n\x1A" "two\r\n\x1A"),
         {"lib/page.txt:2: warning: 1Ah, the DOS end-of-file mark, before the end of the file: TOPICPOP reads on "
          "past it and shows it as \"→\"; remove it, or end the file there",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"a line that begins with NUL", page_library(std::string("one\r\n\0two\r\nthree\r\n", 17)),
         {"lib/page.txt:2: warning: line begins with a NUL byte: TOPICPOP's text ends at NUL, so page 1 ends here "
          "on the screen; remove the NUL bytes",
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"UTF-16 by its byte-order mark", page_library(std::string("\xFF\xFEo\0n\0\r\0\n\0t\0w\0\r\0\n\0", 18)),
         {"lib/page.txt:1: warning: the file is UTF-16, by its byte-order mark: " + utf16_shown + save_hint,
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
        {"UTF-16 without a byte-order mark", page_library(std::string("o\0n\0e\0\r\0\n\0t\0w\0o\0\r\0\n\0", 20)),
         {"lib/page.txt:1: warning: the file is UTF-16, by the NUL bytes between its characters: " + utf16_shown +
              save_hint,
          "lib: 2 files, 1 page: 0 errors, 1 warning"},
         0},
    };
    // The exact comparison also shows what is not repeated: the UTF-8 file has two such lines and
    // gets one finding with the count in it, a UTF-16 file gets no further warnings about its NUL
    // bytes, and a 1Ah that is the file's last byte gets none.
    for (const auto& c : cases) expect_output(c);
}

// The folder is read where it is: nothing is made for drive C:, so that
// nothing is left behind however the tool ends.
TEST(Checker, NeedsNoScratchFolder) {
    scratch_library library(page_library(dos_lines({"text"})));
    // /dev/null is not a folder, so nothing can be made below it, not even by root. A checker that
    // needed a temporary folder would fail here instead of printing its usual summary.
    command_result r = run_command("cd " + library.parent.string() + " && TMPDIR=/dev/null/none " CHECK_TOOL " lib");
    EXPECT_EQ(r.output, "lib: 2 files, 1 page: 0 errors, 0 warnings\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Checker, WarningsAsErrors) {
    // The ten lines fill page 1, so the .pg behind them opens an empty page 2, which is counted:
    // "2 pages". The option changes the status to 1 and adds the words in brackets; the finding is
    // still printed and counted as a warning.
    expect_output({"a warning counted as an error", page_library(ten_lines + ".pg\r\n"),
                   {"lib/page.txt:11: warning: page break leaves page 2 empty: -PgDn- on page 1 leads to it; remove "
                    "the page break",
                    "lib: 2 files, 2 pages: 0 errors, 1 warning (counted as errors)"},
                   1},
                  "--warnings-as-errors ");
}

TEST(Checker, SampleLibraryIsClean) {
    // Run from the source folder, so that the summary begins with "samples" whatever the path to
    // the sources.
    command_result r = run_command("cd " SOURCE_DIR " && " CHECK_TOOL " samples");
    // The counts are exact: a sample added or removed, or a page grown past ten lines, changes
    // this line even when the checker finds nothing wrong.
    EXPECT_EQ(r.output, "samples: 9 files, 14 pages: 0 errors, 0 warnings\n");
    EXPECT_EQ(r.status, 0);
}
