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

const std::string one_page = "# Help\n\n## Page\n\nText.\n";
const std::string menu_bytes = dos_lines({".title:Help", "page.txt:Page"});
const std::string page_bytes = dos_lines({"Text."});
const std::string record_of_one_page = "mainhelp.mnu\npage.txt\n";

// Every entry below folder, by its path there: a file's bytes, "-> target"
// for a link, "/" for a folder.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder)) return entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[name] = "/";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            entries[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return entries;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct folder_case {
    const char* name;
    std::string source;
    library_files before;                        // lib as it was; "source.md" there is the source itself
    std::string options;
    int status;
    std::vector<std::string> expected;           // every line printed
    std::map<std::string, std::string> changed;  // entries of lib after, against before; "" when gone
    std::string outside_after = "theirs";        // ../outside.txt, which links in lib point at
};

// In before, "@outside@" stands for the whole path of ../outside.txt.
void expect_folder_build(const folder_case& c) {
    SCOPED_TRACE(c.name);
    scratch_library library(c.before);
    if (fs::exists(library.folder() / build_record)) {
        std::string record = file_text(library.folder() / build_record);
        if (size_t at = record.find("@outside@"); at != std::string::npos)
            record.replace(at, 9, (library.parent / "outside.txt").string());
        std::ofstream(library.folder() / build_record) << record;
    }
    std::ofstream(library.parent / "outside.txt") << "theirs";
    fs::path source = fs::exists(library.folder() / "source.md") ? library.folder() / "source.md"
                                                                   : library.parent / "source.md";
    if (!fs::exists(source)) std::ofstream(source, std::ios::binary) << c.source;
    std::map<std::string, std::string> wanted = snapshot(library.folder());
    for (const auto& [name, after] : c.changed)
        if (after.empty()) wanted.erase(name);
        else wanted[name] = after;

    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " " + c.options + " " +
                                   fs::relative(source, library.parent).string() + " -o lib");
    std::string expected;
    for (const auto& line : c.expected) expected += line + "\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, c.status);
    std::map<std::string, std::string> after = snapshot(library.folder());
    // The record's comment lines are its own business.
    if (after.count(build_record)) {
        std::string names;
        for (const auto& name : recorded_names(library.folder())) names += name + "\n";
        after[build_record] = names;
    }
    EXPECT_EQ(after, wanted);
    EXPECT_EQ(file_text(library.parent / "outside.txt"), c.outside_after);
}

}  // namespace

TEST(BuilderOutput, WritesOverNothingItDidNotWrite) {
    const std::string written_here = "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings";
    const std::string unwritten = "source.md: 1 error, 0 warnings: nothing written";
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
    };
    for (const auto& c : cases) expect_folder_build(c);
}

TEST(BuilderOutput, AnEmptyFolderNameIsBadUsage) {
    scratch_library library(library_files{{"notes.txt", "mine"}});
    std::ofstream(library.folder() / "help.md") << one_page;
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
    std::ofstream(library.parent / "help.md") << "# Help\n\nText before the first topic.\n";
    command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " help.md -o new/lib");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_FALSE(fs::exists(library.parent / "new"));
}

// The builder needs no temporary folder of the system's: it lays out
// beside the library it writes.
TEST(BuilderOutput, NeedsNoTemporaryFolder) {
    scratch_library library(library_files{{"file", "not a folder"}});
    std::ofstream(library.parent / "help.md") << one_page;
    const std::string not_there = "/nonexistent", a_file = (library.folder() / "file").string(), no_room = "/proc";
    for (const std::string& tmpdir : {not_there, a_file, no_room}) {
        SCOPED_TRACE(tmpdir);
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
    for (int i = 0; i < 40; ++i) text += repeated(7, "words ") + "here.\n\n";
    return text;
}

// An earlier build in parent/lib, beside a file of the author's, and the
// source of a longer library.
void earlier_build(const fs::path& parent) {
    fs::path lib = parent / "lib";
    fs::create_directories(lib);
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
    command_result r =
        run_command("cd " + parent.string() + " && " + command_front + " " BUILD_TOOL " --force source.md -o lib");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.output.starts_with("topicpop-build: cannot write lib/.topicpop-stage-")) << r.output;
    EXPECT_TRUE(r.output.ends_with(": " + why + "; nothing written, lib is as it was\n")) << r.output;
    EXPECT_EQ(r.output.find("fault of topicpop-build"), std::string::npos);
    EXPECT_EQ(snapshot(lib), before);
}

}  // namespace

TEST(BuilderOutput, AFileTooLargeLeavesTheFolderAsItWas) {
    scratch_library library({});
    // A limit of 1 KB on every file written, its signal ignored, so that a
    // write fails as on a full disk.
    earlier_build(library.parent);
    expect_unwritten("ulimit -f 1 && trap '' XFSZ &&", library.parent, "File too large");
}

TEST(BuilderOutput, AFullDiskLeavesTheFolderAsItWas) {
    scratch_library library({});
    fs::path disk = library.parent / "disk";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and CAP_SYS_ADMIN): " << std::strerror(errno);
    struct unmount {
        fs::path at;
        ~unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmounted{disk};
    earlier_build(disk);
    // The rest of the disk filled, so that the first write of the stage fails.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (filler << block << std::flush) {
        }
    }
    uintmax_t filled = fs::file_size(disk / "filler");
    expect_unwritten("", disk, "No space left on device");
    EXPECT_EQ(fs::file_size(disk / "filler"), filled);
}

// On a disk of a few files, the build fails at each of its steps in turn,
// from laying out to moving the library into place and writing its record:
// it is built whole, or the folder is as it was.
TEST(BuilderOutput, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    scratch_library library({});
    fs::path disk = library.parent / "disk", lib = disk / "lib";
    fs::create_directory(disk);
    const std::string source = "# Help\n\n## Page\n\nText.\n\n## Deep {#sub\\deep.txt}\n\nDeep.\n";
    bool failed = false, built = false;
    for (int files = 8; files <= 20; ++files) {
        SCOPED_TRACE("room for " + std::to_string(files) + " files");
        std::string options = "size=1m,nr_inodes=" + std::to_string(files);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and CAP_SYS_ADMIN): " << std::strerror(errno);
        struct unmount {
            fs::path at;
            ~unmount() { umount2(at.c_str(), MNT_DETACH); }
        } unmounted{disk};
        std::error_code ec;
        fs::create_directory(lib, ec);
        bool ready = !ec;
        const library_files earlier = {{"../source.md", source}, {build_record, "mainhelp.mnu\nold.txt\npage.txt\n"},
                                       {"mainhelp.mnu", "old"}, {"page.txt", "old"}, {"old.txt", "old"},
                                       {"notes.txt", "mine"}};
        for (const auto& [name, bytes] : earlier)
            ready = ready && std::ofstream(lib / name) << bytes << std::flush;
        if (!ready) continue;  // too small for the earlier build itself
        std::map<std::string, std::string> before = snapshot(lib);
        command_result r = run_command("cd " + disk.string() + " && " BUILD_TOOL " --force source.md -o lib");
        if (r.status == 0) {
            built = true;
            std::map<std::string, std::string> after = snapshot(lib);
            EXPECT_EQ(after["sub/deep.txt"], dos_lines({"Deep."}));
            EXPECT_EQ(after["notes.txt"], "mine");
            EXPECT_FALSE(after.count("old.txt"));
            continue;
        }
        failed = true;
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.output.starts_with("topicpop-build: cannot ")) << r.output;
        EXPECT_TRUE(r.output.ends_with("; nothing written, lib is as it was\n")) << r.output;
        EXPECT_EQ(snapshot(lib), before);
    }
    EXPECT_TRUE(failed && built) << "no disk size between a failed build and a whole one";
}

// A failed write of what a tool prints is an error: a full disk, or no
// standard output at all.
TEST(StandardOutput, AFailedWriteIsAnError) {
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
    const std::pair<std::string, std::string> outputs[] = {{">/dev/full", "No space left on device"},
                                                           {">&-", "Bad file descriptor"}};
    for (const auto& c : commands)
        for (const auto& [redirect, why] : outputs) {
            SCOPED_TRACE(c.arguments + " " + redirect);
            command_result r = run_command("(" + c.arguments + " " + redirect + ")");
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, c.tool + ": cannot write the standard output: " + why + "\n");
        }
}
