// A library folder held by one tool at a time, so that two builds never mix
// their files and a check never reads a switch half made: flock on the folder
// itself, which the kernel lets go when its holder ends, however it ends.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

class folder_lock {
public:
    folder_lock() = default;
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;
    ~folder_lock() { release(); }

    enum class result { taken, gone, failed };
    // Takes the folder, which must be there; while another tool holds it,
    // says once on waiting that tool waits, and waits. Gone when the tool
    // before removed the folder meanwhile; failed with the reason in error.
    result take(const std::filesystem::path& folder, std::string_view tool, const std::string& shown,
              std::ostream& waiting, std::string& error);
    void release();

private:
    int fd = -1;
};
