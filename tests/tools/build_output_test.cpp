// What topicpop-build writes over and what it leaves: the source, files no
// earlier build wrote, links, sub-folders, a full disk, a broken TMPDIR;
// and the three tools when their standard output cannot be written.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// The source most cases build. Its heading "Page" becomes the topic page.txt, so a change here
// must be carried into menu_bytes, page_bytes and record_of_one_page below, which spell out the
// result of building it.
const std::string one_page = "# Help\n\n## Page\n\nText.\n";
const std::string menu_bytes = dos_lines({".title:Help", "page.txt:Page"});
const std::string page_bytes = dos_lines({"Text."});
const std::string record_of_one_page = "mainhelp.mnu\npage.txt\n";
const std::string two_pages = "# Help\n\n## One\n\nText one.\n\n## Two\n\nText two.\n";
const std::string two_pages_menu = dos_lines({".title:Help", "one.txt:One", "two.txt:Two"});
// The three files are mainhelp.mnu, one.txt and two.txt. The build record is not counted, here or
// in the other summary lines.
const std::string built_two_pages = "source.md: 3 files, 2 pages written to lib: 0 errors, 0 warnings";
const std::string keep_the_change = "move the change into source.md and build again with --discard-edits";

// One build into lib and what must come of it. In before, a name ending in " ->" is a link to the
// path given as its text, and a name ending in "/" is a folder. The members after changed have
// defaults, so a row can stop there; a row that needs earlier has to give outside_after first,
// which is why some rows spell out "theirs".
struct folder_case {
    const char* name;
    std::string source;
    library_files before;                        // lib as it was; "source.md" there is the source itself
    std::string options;
    int status;
    std::vector<std::string> expected;           // every line printed
    // A folder appears here as its name without a slash and the text "/", as in {"sub", "/"}.
    // Because "" stands for an entry that is gone, an empty file cannot be expected through this
    // map. An empty map says that lib must stay exactly as it was.
    std::map<std::string, std::string> changed;  // entries of lib after, against before; "" when gone
    std::string outside_after = "theirs";        // ../outside.txt, which links in lib point at
    library_files earlier = {};                  // sources built into lib first, by name, before before
};

// The record as its names, its comment lines and checksums being its own business.
void record_as_names(std::map<std::string, std::string>& entries) {
    // Without this return, entries[build_record] below would insert an empty record, and a folder
    // that has none would compare as one that does.
    if (!entries.count(build_record)) return;
    std::string names;
    for (const auto& name : recorded_names_in(entries[build_record])) names += name + "\n";
    entries[build_record] = names;
}

// In before, "@outside@" stands for the whole path of ../outside.txt; what
// before puts beside lib ("../...") is as it was after.
void expect_folder_build(const folder_case& c) {
    SCOPED_TRACE(c.name);
    scratch_library library({});
    // Earlier sources go through the real tool, so that lib gets a genuine record, checksums
    // included. That is what lets a row test a file changed by hand: before is laid over the built
    // library afterwards, so a one.txt given there replaces the one just built.
    for (const auto& [name, text] : c.earlier) {
        std::ofstream(library.parent / name, std::ios::binary) << text;
        command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " " + name + " -o lib");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    add_library_files(library.folder(), c.before);
    if (fs::exists(library.folder() / build_record)) {
        std::string record = file_text(library.folder() / build_record);
        // The scratch folder's path is known only at run time, so a row cannot write it out. The 9
        // is the length of "@outside@", and only the first occurrence is replaced.
        if (size_t at = record.find("@outside@"); at != std::string::npos)
            record.replace(at, 9, (library.parent / "outside.txt").string());
        std::ofstream(library.folder() / build_record) << record;
    }
    // Written after before has been laid out, so a link in lib to ../outside.txt has something to
    // lead to by the time the build runs, and a row cannot give this file other contents.
    std::ofstream(library.parent / "outside.txt") << "theirs";
    // A row that puts source.md into lib builds that one, and its source member is then not
    // written at all: the text in before is what counts. Otherwise the source lies beside lib,
    // where it also replaces an earlier source.md, as in the row where two pages become one.
    fs::path source = fs::exists(library.folder() / "source.md") ? library.folder() / "source.md"
                                                                   : library.parent / "source.md";
    if (!fs::exists(library.folder() / "source.md")) std::ofstream(source, std::ios::binary) << c.source;
    // Taken once everything is laid out and before the build runs, so that a row has to name only
    // the differences. Whatever changed leaves out must come through untouched, and a stray new
    // entry fails the comparison too. The record is reduced to names first, because changed gives
    // it in that form.
    std::map<std::string, std::string> wanted = snapshot(library.folder());
    record_as_names(wanted);
    // For example {"old.txt", ""} takes old.txt out of what is wanted, while {"page.txt",
    // page_bytes} replaces its text or adds it.
    for (const auto& [name, after] : c.changed)
        if (after.empty()) wanted.erase(name);
        else wanted[name] = after;

    // Run from the parent with relative paths, so that messages say "source.md" or "lib/source.md"
    // and never the scratch folder's name, which the expected lines could not know.
    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " " + c.options + " " +
                                   fs::relative(source, library.parent).string() + " -o lib");
    std::string expected;
    for (const auto& line : c.expected) expected += line + "\n";
    // The whole output is compared, so the order of the lines counts and an extra line is a
    // failure.
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, c.status);
    std::map<std::string, std::string> after = snapshot(library.folder());
    record_as_names(after);
    EXPECT_EQ(after, wanted);
    // Shows that the build did not write through a link in lib to the file it leads to.
    EXPECT_EQ(file_text(library.parent / "outside.txt"), c.outside_after);
    // The snapshots are of lib, so what a row puts beside it is read back here by its own path:
    // "../outside/victim.txt" is parent/outside/victim.txt. Names ending in "/" are folders and
    // have no bytes to compare.
    for (const auto& [name, bytes] : c.before)
        if (name.starts_with("../") && !name.ends_with("/")) EXPECT_EQ(file_text(library.folder() / name), bytes) << name;
}

}  // namespace

// A row whose name begins with "and" or "nor" carries on from the one above it, so keep them
// together. Each row with status 1 has an empty changed: a refused build must leave lib, its
// record included, as it was. In the rows that succeed, lines about removed or kept entries come
// first, then the note about files the build did not write, then the summary.
TEST(BuilderOutput, WritesOverNothingItDidNotWrite) {
    const std::string written_here = "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings";
    const std::string unwritten = "source.md: 1 error, 0 warnings: nothing written";
    // The state of lib after one_page is built, shared by many rows. It names only what the build
    // writes, so an author's file in before is still expected, being part of the snapshot these
    // entries are laid over.
    const std::map<std::string, std::string> first_build = {
        {build_record, record_of_one_page}, {"mainhelp.mnu", menu_bytes}, {"page.txt", page_bytes}};
    const folder_case cases[] = {
        {"a topic named as the source, which is in the folder", "# Help\n\n## Page {#source.md}\n\nText.\n",
         {{"source.md", "# Help\n\n## Page {#source.md}\n\nText.\n"}}, "", 1,
         {"lib/source.md: error: is the source, and this build would write over it: name the topic otherwise, or "
          "build into another folder",
          "lib/source.md: 1 error, 0 warnings: nothing written"},
         {}},
        {"even where an earlier build wrote that name", "# Help\n\n## Page {#source.md}\n\nText.\n",
         {{build_record, "mainhelp.mnu\nsource.md\n"}, {"source.md", "# Help\n\n## Page {#source.md}\n\nText.\n"}},
         "--force", 1,
         {"lib/source.md: error: is the source, and this build would write over it: name the topic otherwise, or "
          "build into another folder",
          "lib/source.md: 1 error, 0 warnings: nothing written"},
         {}},
        {"the source beside the library it writes, with --force", one_page, {{"source.md", one_page}}, "--force", 0,
         {"lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (source.md)",
          "lib/source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings"},
         first_build},
        {"files at its names that no earlier build wrote", one_page,
         {{"mainhelp.mnu", "mine"}, {"page.txt", "mine too"}}, "--force", 1,
         {"lib: error: holds 2 files (mainhelp.mnu, page.txt) that this build would write over, and no earlier "
          "build of lib wrote: move them away, or name the topics otherwise",
          unwritten},
         {}},
        {"a file that holds what the build writes is taken as written", one_page,
         {{"mainhelp.mnu", menu_bytes}, {"page.txt", "old"}, {build_record, "page.txt\n"}}, "", 0, {written_here},
         first_build},
        {"a rebuild removes what it wrote before and writes no more, and nothing else",
         "# Help\n\n## Page\n\nText.\n",
         {{build_record, "mainhelp.mnu\nold.txt\npage.txt\ngone.txt\n"}, {"mainhelp.mnu", "old"},
          {"old.txt", "old"}, {"page.txt", "old"}, {"notes.txt", "mine"}},
         "--force", 0,
         {"lib/old.txt: removed: an earlier build wrote it, and this one does not",
          "lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (notes.txt)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings"},
         {{build_record, record_of_one_page}, {"mainhelp.mnu", menu_bytes}, {"page.txt", page_bytes},
          {"old.txt", ""}}},
        {"a record that names files outside the folder is not followed", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\n../outside.txt\n@outside@\n..\\outside.txt\n"}}, "", 0,
         {written_here}, first_build},
        {"a link where it writes is replaced, and what it leads to stays", one_page,
         {{build_record, record_of_one_page}, {"mainhelp.mnu", "old"}, {"page.txt ->", "../outside.txt"}}, "", 0,
         {written_here}, first_build},
        {"a link it did not write is refused", one_page,
         {{"mainhelp.mnu", menu_bytes}, {"page.txt ->", "../outside.txt"}}, "", 1,
         {"lib: error: holds 1 file (page.txt) that this build would write over, and no earlier build of lib "
          "wrote: move them away, or name the topics otherwise",
          unwritten},
         {}},
        // Its box-drawing pair the checker takes for UTF-8 is what the source says.
        {"a topic in a sub-folder, which the build makes",
         "# Help\n\n## Page\n\nText.\n\n## Deep {#sub\\deep.txt}\n\nDeep \xE2\x95\x90\xE2\x95\x97.\n", {}, "", 0,
         {"source.md: 3 files, 2 pages written to lib: 0 errors, 0 warnings"},
         {{build_record, "mainhelp.mnu\npage.txt\nsub\\\nsub\\deep.txt\n"},
          {"mainhelp.mnu", dos_lines({".title:Help", "page.txt:Page", "sub\\deep.txt:Deep"})},
          {"page.txt", page_bytes}, {"sub", "/"}, {"sub/deep.txt", dos_lines({"Deep \xCD\xBB."})}}},
        {"and removes with the topic", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\nsub\\\nsub\\deep.txt\n"}, {"mainhelp.mnu", "old"},
          {"page.txt", "old"}, {"sub/", ""}, {"sub/deep.txt", "old"}},
         "", 0, {"lib/sub/deep.txt: removed: an earlier build wrote it, and this one does not", written_here},
         {{build_record, record_of_one_page}, {"mainhelp.mnu", menu_bytes}, {"page.txt", page_bytes},
          {"sub", ""}, {"sub/deep.txt", ""}}},
        {"a file of the author's named as one in the sub-folder stays the author's",
         "# Help\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n", {{"deep.txt", "mine"}}, "--force", 0,
         {"lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (deep.txt)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings"},
         {{build_record, "mainhelp.mnu\nsub\\\nsub\\deep.txt\n"},
          {"mainhelp.mnu", dos_lines({".title:Help", "sub\\deep.txt:Deep"})}, {"sub", "/"},
          {"sub/deep.txt", dos_lines({"Deep."})}}},
        {"a sub-folder that is a link is not written through",
         "# Help\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n", {{"sub ->", ".."}}, "--force", 1,
         {"lib/sub: error: is a link, where this build makes a folder: move it away", unwritten}, {}},
        {"nor one deeper down", "# Help\n\n## Deep {#a\\b\\c.txt}\n\nDeep.\n",
         {{"a/", ""}, {"../outside/", ""}, {"a/b ->", "../../outside"}}, "", 1,
         {"lib/a/b: error: is a link, where this build makes a folder: move it away", unwritten}, {}},
        {"an author's folder the build writes into stays theirs", "# Help\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n",
         {{"sub/", ""}}, "", 0, {"source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings"},
         {{build_record, "mainhelp.mnu\nsub\\deep.txt\n"},
          {"mainhelp.mnu", dos_lines({".title:Help", "sub\\deep.txt:Deep"})}, {"sub/deep.txt", dos_lines({"Deep."})}}},
        {"a file that is the size of what the build writes is no copy of it", one_page,
         {{"mainhelp.mnu", std::string(menu_bytes.size(), 'x')}, {"page.txt", std::string(page_bytes.size(), 'x')}},
         "--force", 1,
         {"lib: error: holds 2 files (mainhelp.mnu, page.txt) that this build would write over, and no earlier "
          "build of lib wrote: move them away, or name the topics otherwise",
          unwritten},
         {}},
        {"the source is not removed where the record names it", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\nsource.md\n"}, {"source.md", one_page}, {"mainhelp.mnu", "old"},
          {"page.txt", "old"}},
         "", 0,
         {"lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (source.md)",
          "lib/source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings"},
         first_build},
        {"a name DOS takes for a folder the build makes is refused, even with --force",
         "# Help\n\n## Page\n\nText.\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n", {{"SUB/", ""}}, "--force", 1,
         {"lib: error: holds SUB, which DOS takes for the sub this build writes: rename or remove it", unwritten},
         {}},
        {"and so is one inside a sub-folder", "# Help\n\n## Page\n\nText.\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n",
         {{"sub/", ""}, {"sub/DEEP.TXT", "mine"}}, "--force", 1,
         {"lib/sub: error: holds DEEP.TXT, which DOS takes for the deep.txt this build writes: rename or remove it",
          unwritten},
         {}},
        {"what the checker finds in the author's files is one note, never an error of the build's", one_page,
         {{"other.mnu", dos_lines({"gone.txt:Gone"})}}, "--force", 0,
         {"lib: note: topicpop-check lib finds 1 error and 1 warning in 1 file this build did not write "
          "(other.mnu)",
          written_here},
         first_build},
        {"a link where the record has a folder is the author's, and nothing is removed through it", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\nsub\\\nsub\\deep.txt\n"}, {"mainhelp.mnu", "old"},
          {"page.txt", "old"}, {"../outside/sub/deep.txt", "edited"}, {"sub ->", "../outside/sub"}},
         "", 0, {"lib/sub: left as it is: a link, and nothing is removed through it", written_here},
         first_build},
        {"nor through a link on the way to a recorded file", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\nl\\victim.txt\n"}, {"mainhelp.mnu", "old"}, {"page.txt", "old"},
          {"../outside/victim.txt", "theirs too"}, {"l ->", "../outside"}},
         "--force", 0, {"lib/l: left as it is: a link, and nothing is removed through it", written_here},
         first_build},
        {"a folder the build made that holds the author's files stays, and stays the builder's", one_page,
         {{build_record, "mainhelp.mnu\npage.txt\nsub\\\nsub\\deep.txt\n"}, {"mainhelp.mnu", "old"},
          {"page.txt", "old"}, {"sub/deep.txt", "old"}, {"sub/notes.txt", "mine"}},
         "", 0,
         {"lib/sub/deep.txt: removed: an earlier build wrote it, and this one does not",
          "lib/sub: left as it is: a folder an earlier build made, which holds files of yours (notes.txt): it stays",
          "lib: note: topicpop-check lib finds 1 warning in 1 file this build did not write (sub/notes.txt)",
          written_here},
         {{build_record, "mainhelp.mnu\npage.txt\nsub\\\n"}, {"mainhelp.mnu", menu_bytes}, {"page.txt", page_bytes},
          {"sub/deep.txt", ""}}},
        {"a file changed by hand since the build wrote it stays, and the build is refused", two_pages,
         {{"one.txt", dos_lines({"Text one.", "My line."})}}, "", 1,
         {"lib/one.txt: error: was changed since topicpop-build wrote it, and this build would write over the "
          "change: " + keep_the_change,
          unwritten},
         {}, "theirs", {{"source.md", two_pages}}},
        {"and so does one the build no longer writes", "# Help\n\n## One\n\nText one.\n",
         {{"two.txt", dos_lines({"Text two.", "My line."})}}, "", 1,
         {"lib/two.txt: error: was changed since topicpop-build wrote it, and this build, which no longer writes "
          "it, would remove it: " + keep_the_change,
          unwritten},
         {}, "theirs", {{"source.md", two_pages}}},
        {"--discard-edits writes over the change", two_pages, {{"one.txt", dos_lines({"Text one.", "My line."})}},
         "--discard-edits", 0, {built_two_pages}, {{"one.txt", dos_lines({"Text one."})}}, "theirs",
         {{"source.md", two_pages}}},
        {"a library built from another source is refused", two_pages, {}, "", 1,
         {"lib: error: holds the library that topicpop-build made from first.md, not from source.md: build "
          "source.md into another folder, or give --discard-edits to replace that library",
          unwritten},
         {}, "theirs", {{"first.md", one_page}}},
        {"and replaced with --discard-edits", two_pages, {}, "--discard-edits", 0,
         {"lib/page.txt: removed: an earlier build wrote it, and this one does not", built_two_pages},
         {{build_record, "mainhelp.mnu\none.txt\ntwo.txt\n"}, {"mainhelp.mnu", two_pages_menu}, {"page.txt", ""},
          {"one.txt", dos_lines({"Text one."})}, {"two.txt", dos_lines({"Text two."})}},
         "theirs", {{"first.md", one_page}}},
    };
    // An ASSERT that fails inside expect_folder_build returns from that function only, so the
    // remaining rows still run, each in a scratch library of its own.
    for (const auto& c : cases) expect_folder_build(c);
}

TEST(BuilderOutput, AnEmptyFolderNameIsBadUsage) {
    scratch_library library(library_files{{"notes.txt", "mine"}});
    std::ofstream(library.folder() / "help.md") << one_page;
    // The quotes make the shell pass an empty argument instead of none. The command runs inside
    // the author's folder, so an empty name taken for the current folder would put the library
    // there, and the snapshot below would show it.
    command_result r = run_command("cd " + library.folder().string() + " && " BUILD_TOOL " help.md -o ''");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.output.starts_with("topicpop-build: -o names no folder\nusage: topicpop-build")) << r.output;
    EXPECT_EQ(snapshot(library.folder()), (std::map<std::string, std::string>{{"help.md", one_page},
                                                                                {"notes.txt", "mine"}}));
}

// A source with errors leaves no folder behind, nor the ones above it
// that the build would have made.
TEST(BuilderOutput, AFailedBuildMakesNoFolder) {
    scratch_library library({});
    std::ofstream(library.parent / "help.md") << "# Help\n\n## Page\n\nA smile \xF0\x9F\x98\x80, which the PC lacks.\n";
    // Neither new nor new/lib exists beforehand. Looking for new afterwards covers both, since lib
    // cannot be there without it.
    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " help.md -o new/lib");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_FALSE(fs::exists(library.parent / "new"));
}

// The builder needs no temporary folder of the system's: it lays out
// beside the library it writes.
TEST(BuilderOutput, NeedsNoTemporaryFolder) {
    scratch_library library(library_files{{"file", "not a folder"}});
    std::ofstream(library.parent / "help.md") << one_page;
    // Three ways for TMPDIR to be of no use: a path that does not exist, a path that is a plain
    // file, and a folder in which no file can be made.
    const std::string not_there = "/nonexistent", a_file = (library.folder() / "file").string(), no_room = "/proc";
    for (const std::string& tmpdir : {not_there, a_file, no_room}) {
        SCOPED_TRACE(tmpdir);
        // With no -o the library goes into help, named after help.md. It is removed so that each
        // round is a first build and does not lean on what the round before left.
        fs::remove_all(library.parent / "help");
        command_result r = run_command("cd " + library.parent.string() + " && TMPDIR=" + tmpdir + " " BUILD_TOOL
                                       " help.md");
        EXPECT_EQ(r.output, "help.md: 2 files, 1 page written to help: 0 errors, 0 warnings\n");
        EXPECT_EQ(r.status, 0);
    }
}

namespace {

// A page of about 3 KB, more than a file of 1 KB holds.
std::string long_source() {
    std::string text = "# Help\n\n## Page\n\n";
    // The page must stay larger than the limit on file size in the first test below; a shorter one
    // would fit, and the build would succeed there.
    for (int i = 0; i < 40; ++i) text += repeated(7, "words ") + "here.\n\n";
    return text;
}

// An earlier build in parent/lib, beside a file of the author's, and the
// source of a longer library.
void earlier_build(const fs::path& parent) {
    fs::path lib = parent / "lib";
    // In the test of the file limit lib is there already, and on the freshly mounted disk it is
    // not; this call does for both. Each stream below is a temporary that closes at the end of its
    // statement, so the bytes are in place before a build starts.
    fs::create_directories(lib);
    // The record gives names without checksums, so the old contents of the two files do not count
    // as changes made by hand, and the build gets as far as writing.
    std::ofstream(lib / build_record) << "mainhelp.mnu\npage.txt\n";
    std::ofstream(lib / "mainhelp.mnu") << "old";
    std::ofstream(lib / "page.txt") << "old page";
    std::ofstream(lib / "notes.txt") << "mine";
    std::ofstream(parent / "source.md") << long_source();
}

// A build into a folder that cannot take the new library leaves it as it
// was: the author's files, the earlier build's, its record, no stage.
void expect_unwritten(const std::string& command_front, const fs::path& parent, const std::string& why) {
    fs::path lib = parent / "lib";
    std::map<std::string, std::string> before = snapshot(lib);
    // command_front stands directly before the tool in the same shell line, so a limit set there
    // holds for this build and not for the test itself.
    command_result r =
        run_command("cd " + parent.string() + " && " + command_front + " " BUILD_TOOL " --force source.md -o lib");
    EXPECT_EQ(r.status, 1) << r.output;
    // The rest of the stage's name is not fixed, so the message is checked by its start and its
    // end instead of as a whole.
    EXPECT_TRUE(r.output.starts_with("topicpop-build: cannot write lib/.topicpop-stage-")) << r.output;
    EXPECT_TRUE(r.output.ends_with(": " + why + "; nothing written, lib is as it was\n")) << r.output;
    EXPECT_EQ(r.output.find("fault of topicpop-build"), std::string::npos);
    // A stage left behind would be an extra entry in lib and fail here, as would a file already
    // replaced when the write failed.
    EXPECT_EQ(snapshot(lib), before);
}

}  // namespace

TEST(BuilderOutput, AFileTooLargeLeavesTheFolderAsItWas) {
    scratch_library library({});
    // A limit of 1 KB on every file written, its signal ignored, so that a
    // write fails as on a full disk.
    earlier_build(library.parent);
    // By default the signal for passing the limit ends the process. An ignored signal stays
    // ignored in the programs a shell starts, so the tool sees the write fail with an error it can
    // report. The earlier build is laid out by the test process, outside the limit.
    expect_unwritten("ulimit -f 1 && trap '' XFSZ &&", library.parent, "File too large");
}

TEST(BuilderOutput, AFullDiskLeavesTheFolderAsItWas) {
    scratch_library library({});
    fs::path disk = library.parent / "disk";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and CAP_SYS_ADMIN): " << std::strerror(errno);
    // Declared only after the mount has succeeded, and after library, so it is destroyed first:
    // the disk is detached while the scratch library still exists, also when the test is left
    // early. MNT_DETACH lets that work even if something on the disk is still in use.
    struct unmount {
        fs::path at;
        ~unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmounted{disk};
    // This must come before the filler, which leaves no room for these files.
    earlier_build(disk);
    // The rest of the disk filled, so that the first write of the stage fails.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        // The flush sends each block to the disk at once, so the stream fails, and the loop ends,
        // when the disk is full. The block around it closes the filler before its size is taken.
        while (filler << block << std::flush) {
        }
    }
    uintmax_t filled = fs::file_size(disk / "filler");
    expect_unwritten("", disk, "No space left on device");
    EXPECT_EQ(fs::file_size(disk / "filler"), filled);
}

// A failed write of what a tool prints is an error: a full disk, or no
// standard output at all.
TEST(StandardOutput, AFailedWriteIsAnError) {
    // A sound library and a sound source, so that the commands have no other cause to fail and a
    // status of 1 can only come from the output.
    scratch_library library({{"mainhelp.mnu", dos_lines({"page.txt:Page"})}, {"page.txt", dos_lines({"Text."})}});
    std::ofstream(library.parent / "help.md") << one_page;
    const std::string folder = library.folder().string();
    struct {
        std::string tool, arguments;
    } commands[] = {
        {"topicpop-check", CHECK_TOOL " " + folder},
        {"topicpop-check", CHECK_TOOL " --version"},
        {"topicpop-view", VIEW_TOOL " --dump " + folder},
        {"topicpop-view", VIEW_TOOL " --help"},
        {"topicpop-build", BUILD_TOOL " " + (library.parent / "help.md").string()},
    };
    // Every write to /dev/full fails as on a full disk, while ">&-" starts the tool with its
    // standard output closed.
    const std::pair<std::string, std::string> outputs[] = {{">/dev/full", "No space left on device"},
                                                           {">&-", "Bad file descriptor"}};
    for (const auto& c : commands)
        for (const auto& [redirect, why] : outputs) {
            SCOPED_TRACE(c.arguments + " " + redirect);
            // The parentheses keep the redirection to the tool itself. Its message still reaches
            // r.output because it goes to the standard error.
            command_result r = run_command("(" + c.arguments + " " + redirect + ")");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, c.tool + ": cannot write the standard output: " + why + "\n");
        }
}

// A record line holding a control character, a NUL among them, names no
// file, whichever name the rest of it spells: every such line at every
// place in the name of a file of the author's, all in one record.
TEST(BuilderOutput, ARecordLineWithAControlCharacterNamesNothing) {
    const std::string theirs = "notes.txt";
    std::string record = record_of_one_page;
    // There are 32 control characters and 10 places in the 9 letters of notes.txt, 320 pairs.
    // Leaving out the line feed's 10 and the carriage return at the end makes 309 lines.
    for (int c = 0; c < 0x20; ++c)
        for (size_t at = 0; at <= theirs.size(); ++at) {
            // A line end is no character of a line; a CR ends one as DOS ends it.
            if (c == '\n' || (c == '\r' && at == theirs.size())) continue;
            // With c 0 and at 5 the line is "notes", a NUL and ".txt"; with at 9 the NUL comes
            // last, and a reader that stopped at it would see plain notes.txt. Adding a char to a
            // std::string keeps the NUL, where a C string would end.
            record += theirs.substr(0, at) + char(c) + theirs.substr(at) + "\n";
        }
    scratch_library library({{build_record, record}, {"mainhelp.mnu", "old"}, {"page.txt", "old"}, {theirs, "mine"}});
    std::ofstream(library.parent / "source.md") << one_page;
    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " --force source.md -o lib");
    EXPECT_EQ(r.status, 0) << r.output;
    // Had one of the lines been taken for notes.txt, the build would have removed it as a file
    // that an earlier build wrote and this one does not.
    EXPECT_EQ(file_text(library.folder() / theirs), "mine");
    // The new record must not carry the odd lines over either.
    EXPECT_EQ(recorded_names(library.folder()), (std::set<std::string>{"mainhelp.mnu", "page.txt"}));
}

// A write of the standard output that takes no bytes would take none
// again: the tool ends with an error rather than trying for ever. strace
// makes the first write, the help text's, take none.
TEST(StandardOutput, AWriteThatTakesNothingIsAnError) {
    const std::pair<const char*, const char*> tools[] = {
        {"topicpop-check", CHECK_TOOL}, {"topicpop-view", VIEW_TOOL}, {"topicpop-build", BUILD_TOOL}};
    for (const auto& [name, tool] : tools) {
        SCOPED_TRACE(tool);
        // Only the first write is faked, so the error message, a later write, gets through. The
        // trace goes to /dev/null to keep it out of r.output. A tool that kept trying would be
        // ended by timeout after 10 seconds with status 124, and fail both checks.
        command_result r = run_command("timeout 10 strace -f -qq -o /dev/null -e trace=write "
                                       "-e inject=write:retval=0:when=1 " + std::string(tool) + " --help");
        EXPECT_EQ(r.output, std::string(name) + ": cannot write the standard output: it takes no bytes\n");
        EXPECT_EQ(r.status, 1);
    }
}
