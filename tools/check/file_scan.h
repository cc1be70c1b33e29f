// A help file as TOPICPOP's line reader takes it: each line it returns with
// the bytes of the file that the read took, and the byte-level findings
// (UTF-8, NUL, a 1Ah before the end) that every kind of file shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/check/findings.h"

struct reader_line {
    int32_t start = 0, end = 0;  // bytes of the file the read took
    int number = 0;              // the file's line that it starts in
    bool continued = false;      // the rest of a line longer than the limit
    bool cut = false;            // the line goes on in the next read
    std::string text;            // without the LF read_line adds; may hold NULs
};

struct file_scan {
    std::string bytes;  // the whole file
    std::vector<reader_line> lines;

    int line_at(int32_t offset) const;  // the file's line that holds offset
    // Bytes of the file's line from start, its line end included.
    int line_bytes(int32_t start) const;
};

// Reads dos_name, which must exist, from the help directory with read_line
// and the given limit.
file_scan scan_help_file(const char* dos_name, uint16_t limit, const std::string& host_bytes);

// UTF-8 and an early 1Ah, each reported once with a count.
void report_bytes(const file_scan& scan, const std::string& shown_name, findings& out);
