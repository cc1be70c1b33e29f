// The folder a library is built into: the record of the files the builder
// wrote there, a stage inside it where the new library is laid out, and
// the move into place that leaves the folder as it was unless all of it
// succeeds. Nothing else of the folder is ever written or removed.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// bytes as the whole of the file at path, every step checked, the close
// too; empty when done, else the system's reason.
std::string write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// The host path, below a folder, of a name as TOPICPOP opens it there.
std::filesystem::path host_path_of(const std::string& dos_name);

class library_folder {
public:
    library_folder() = default;
    library_folder(const library_folder&) = delete;
    library_folder& operator=(const library_folder&) = delete;
    // The stage goes, and so do the folders open made unless a library
    // was moved into them.
    ~library_folder();

    // Makes the folder where it is missing, reads its record and makes the
    // stage; false with the message in error.
    bool open(const std::filesystem::path& folder, std::string& error);

    const std::filesystem::path& stage() const { return stage_path; }
    // Names as TOPICPOP opens them ("sub\page.txt") that an earlier build
    // wrote here, and the sub-folders it made ("sub\").
    const std::set<std::string>& recorded() const { return record; }
    bool is_recorded(const std::string& dos_name) const { return record.count(dos_name) > 0; }
    // The folder's own entries that are neither the stage nor the record.
    std::vector<std::string> author_entries() const;

    // The folders that hold dos_name, made in the stage; false with error.
    bool make_stage_folders(const std::string& dos_name, std::string& error);
    // A file of the new library, written in the stage; false with error.
    bool stage_file(const std::string& dos_name, std::string_view bytes, std::string& error);

    // Moves the staged files into the folder, each in place of what stood
    // there (a link is replaced, never written through), removes the
    // recorded files the build no longer writes, save kept_file, and records
    // what it wrote. False with error when a step fails: then everything is
    // put back.
    bool move_into_place(const std::vector<std::string>& written, const std::filesystem::path& kept_file,
                         std::vector<std::string>& removed, std::string& error);

private:
    std::filesystem::path folder;
    std::filesystem::path stage_path;
    std::set<std::string> record;
    std::vector<std::filesystem::path> made;  // by open, outermost first
    bool moved = false;
};
