// A help file as TOPICPOP's line reader takes it: each line it returns with
// the bytes of the file that the read took, and the byte-level findings
// (the encoding, a 1Ah before the end) that every kind of file shares.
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

// What the file's bytes were written in, as far as they tell. Windows
// stands for Windows-1252 and Latin-1, which share their letters.
enum class text_encoding { cp437, utf8, utf16, windows };

// How bytes tell that they are UTF-16, "by its byte-order mark" of either
// order or "by the NUL bytes between its characters" (mostly NUL at one
// parity and hardly ever at the other, in the first 64 KB, which tell as
// well as all of it); nullptr when they do not.
const char* utf16_sign(const std::string& bytes);

// Whether bytes that are no UTF-8 read far likelier as Windows-1252 or
// Latin-1 than as CP437, as the checker judges a file's encoding.
bool reads_as_windows(const std::string& bytes);

struct file_scan {
    std::string bytes;  // the whole file, or as much of it as the checker reads
    bool whole = true;  // bytes are the whole file
    std::vector<reader_line> lines;
    std::vector<int32_t> line_starts;  // where each of the file's lines begins
    text_encoding encoding = text_encoding::cp437;

    int line_at(int32_t offset) const;  // the file's line that holds offset
    // Bytes of the file's line from start, its line end included.
    int line_bytes(int32_t start) const;
    // The line the reader returned that holds offset, or nullptr (a closing
    // 1Ah that the reader skipped lies in none).
    const reader_line* read_at(int32_t offset) const;
};

// Reads dos_name from the help directory with read_line and the given
// limit; host_bytes are the file's bytes as the host holds them, or the
// first of them, over which no line is read. False when TOPICPOP cannot
// open it after all.
bool scan_help_file(const char* dos_name, uint16_t limit, std::string host_bytes, file_scan& scan);

// The encoding, once for the file, and a 1Ah that ends the file early, once
// with a count.
void report_bytes(const file_scan& scan, const std::string& shown_name, findings& out);
