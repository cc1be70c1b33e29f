// A help library in a private host folder for the fuzzers, shown by the PC
// model as C:\, and the check that stops a fuzzer at a broken rule.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpfiles/help_path.h"
#include "platform/model/host_pc.h"

// A broken rule is a crash to libFuzzer, which keeps the input.
#define FUZZ_CHECK(condition)                                                      \
    do {                                                                           \
        if (!(condition)) {                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                          \
        }                                                                          \
    } while (0)

inline const std::filesystem::path& fuzz_library_folder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "topicpop-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(fuzz_library_folder()); });
        return std::filesystem::path(name);
    }();
    return folder;
}

// A fresh model over the folder, with help_path as start-up leaves it for C:\.
inline void reset_model_over_library() {
    host_pc.reset();
    host_pc.drive_root = fuzz_library_folder();
    std::strcpy(help_files.help_path, "C:\\");
    help_files.file_slot = 3;
}

inline void write_library_file(const std::string& name, const std::string& bytes) {
    std::ofstream(fuzz_library_folder() / name, std::ios::binary | std::ios::trunc) << bytes;
}
