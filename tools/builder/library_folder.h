// The folder a library is built into: held against other builds and checks,
// its record of the files the builder wrote there (each with a checksum of
// what it wrote) and of the source they came from, a stage inside it where
// the new library is laid out, and the journaled switch that leaves the old
// library or the new one, whole. Nothing else of the folder is ever written
// or removed, and nothing is removed through a link.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/common/folder_lock.h"
#include "tools/common/library_switch.h"

// What a written file is for: a page that only the build reads back needs
// no trip to the disk, which made a large build spend most of its time
// waiting; a file of the library does, before the switch.
enum class file_use { scratch, library };

// bytes as the whole of the file at path, every step checked, a file of the
// library on the disk before the close; empty when done, else the system's
// reason.
std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                             file_use use = file_use::library);

// The host path, below a folder, of a name as TOPICPOP opens it there.
std::filesystem::path host_path_of(const std::string& dos_name);

// What the record keeps of a file's bytes, to tell a hand edit.
std::string checksum_of(std::string_view bytes);

struct written_file {
    std::string name;  // as TOPICPOP opens it
    std::string checksum;
};

// What the switch did besides writing the new library.
struct switch_report {
    std::vector<std::string> removed;                       // names an earlier build wrote
    std::vector<std::pair<std::string, std::string>> left;  // a path below the folder, and why it stays
    std::string note;                                       // a fault once the library was switched
};

class library_folder {
public:
    library_folder() = default;
    library_folder(const library_folder&) = delete;
    library_folder& operator=(const library_folder&) = delete;
    // The stage goes, saying so on open's notes when it cannot, and so do
    // the folders open made unless a library was moved into them.
    ~library_folder();

    // Makes the folder where it is missing, holds it (saying on waiting
    // when another tool has it), finishes or undoes what a stopped build
    // left (saying so on notes), reads its record and makes the stage;
    // false with the message in error, and stuck() when a stopped switch
    // could not be mended.
    bool open(const std::filesystem::path& folder, const std::string& shown, std::ostream& notes,
              std::ostream& waiting, std::string& error);
    bool stuck() const { return stuck_switch; }

    const std::filesystem::path& stage() const { return stage_path; }
    // Names as TOPICPOP opens them ("sub\page.txt") that an earlier build
    // wrote here, each with its checksum (empty in an older record), and
    // the sub-folders it made ("sub\").
    const std::map<std::string, std::string>& recorded() const { return record; }
    bool is_recorded(const std::string& dos_name) const { return record.count(dos_name) > 0; }
    // The source the record says the library was built from, as a path
    // from the folder; empty in an older record.
    const std::filesystem::path& recorded_source() const { return source_in_record; }
    // A recorded file that is no longer what the builder wrote there, read
    // where no link leads.
    bool is_changed(const std::string& dos_name) const;
    // The folder's own entries that are neither a stage nor the record.
    std::vector<std::string> author_entries() const;

    // The folders that hold dos_name, made in the stage; false with error.
    bool make_stage_folders(const std::string& dos_name, std::string& error);
    // A file of the new library, written in the stage; false with error.
    bool stage_file(const std::string& dos_name, std::string_view bytes, std::string& error);

    // Switches the folder to the staged library: each file in place of
    // what stood there (a link is replaced, never written through), the
    // recorded files the build no longer writes removed, save source and
    // what lies behind a link, and the record written last, naming source.
    switch_result move_into_place(const std::vector<written_file>& written, const std::filesystem::path& source,
                                  switch_report& report, std::string& error);

private:
    folder_lock lock;
    std::filesystem::path folder;
    std::string shown;
    std::ostream* notes = nullptr;  // where a stage that cannot be removed is said to stay
    std::filesystem::path stage_path;
    std::map<std::string, std::string> record;
    std::filesystem::path source_in_record;
    std::vector<std::filesystem::path> made;  // by open, outermost first
    bool moved = false;
    bool stuck_switch = false;
};
