// TOPICPOP started again over what stays resident, and what a test reads
// of the copy resident: the vectors it took and the folder it reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "helpfiles/help_path.h"
#include "tests/machine/resident_pc.h"

// The vectors TOPICPOP takes over, each as segment and offset in one word.
inline constexpr uint8_t taken_vectors[] = {0x09, 0x10, 0x13, 0x1C, 0x28};
inline std::vector<uint32_t> vectors(const pc_machine& m) {
    std::vector<uint32_t> v;
    for (uint8_t n : taken_vectors) v.push_back(uint32_t(m.pc.vector_segment(n)) << 16 | m.pc.vector_offset(n));
    return v;
}

// TOPICPOP (or the image given) started again, behind what stays resident;
// what it printed. before_run sees the machine once it is loaded.
struct run_again {
    uint16_t psp = 0;
    stop_reason reason = stop_reason::fault;
    std::string printed;
    run_again(pc_machine& m, const char* tail, uint16_t segment = 0,
              const std::function<void()>& before_run = nullptr, const std::vector<uint8_t>& image = topicpop_com()) {
        const size_t before = m.teletype.size();
        psp = m.load_com(image, tail, segment ? segment : m.next_program_segment(), "C:\\TOPICPOP.COM");
        if (before_run) before_run();
        reason = m.run(20'000'000);
        printed = m.teletype.substr(before);
    }
    // The last line printed.
    std::string last_line() const {
        size_t end = printed.rfind("\r\n");
        size_t start = printed.find_last_of('\n', end - 1);
        return printed.substr(start + 1, end - start - 1);
    }
};

// The folder the copy at t.psp reads: its help path up to the file name slot.
inline std::string help_path_of(const resident_pc& t) {
    const uint16_t fields = uint16_t(t.symbols["help_files"]);
    const uint16_t slot = t.m.read16(t.psp, uint16_t(fields + offsetof(help_files_fields, file_slot)));
    return t.m.read_string(t.psp, uint16_t(fields + offsetof(help_files_fields, help_path))).substr(0, slot);
}
