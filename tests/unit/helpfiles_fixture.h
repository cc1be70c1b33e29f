// A help directory for the help-file tests: files written into a fresh host
// folder that the PC model shows as C:\HELP, and the way to catch an open
// failure at a recovery point set by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpfiles/help_path.h"
#include "platform/model/host_pc.h"
#include "tools/common/open_failure_trap.h"
#include "tests/unit/portable_state.h"

class help_library_test : public ::testing::Test {
protected:
    void SetUp() override {
        host_pc.reset();
        reset_portable_state();
        std::string folder = (std::filesystem::temp_directory_path() / "topicpop-help-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        root = folder;
        std::filesystem::create_directory(root / "HELP");
        host_pc.drive_root = root;
        set_help_directory("C:\\HELP");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // As start-up leaves it: the directory, one backslash, file_slot behind it.
    static void set_help_directory(const std::string& directory) {
        std::strcpy(help_files.help_path, (directory + "\\").c_str());
        help_files.file_slot = uint16_t(directory.size() + 1);
    }

    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "HELP" / name, std::ios::binary) << bytes;
    }
    void remove_file(const std::string& name) const { std::filesystem::remove(root / "HELP" / name); }

    std::filesystem::path root;
};

// Filler text of a given length, for lines at and around the readers' limits.
inline std::string text(size_t count, char c = 'x') { return std::string(count, c); }

// Runs operation with a key typed ahead for the error box; true when it
// ended in report_open_failure rather than returning.
template <class Operation>
bool reports_open_failure(Operation operation) {
    host_pc.type_key(0x1C0D);
    return ends_in_open_failure(operation);
}
