// Help files: opening by name in the help directory, text lines read
// straight into the caller's buffer, positions, and tab expansion.
#pragma once

#include <cstdint>

#include "helpfiles/help_path.h"

// The reader's state between two lines of the one open file.
struct line_reader_fields {
    // Bytes the last read_line took beyond its line; given back by the next.
    uint16_t unread_count = 0;
    // Whether the last line read ended at an LF, so that the next read knows
    // it starts behind a line end and not inside a split line; a pending
    // count cannot tell when the LF was the last byte of its read. A word,
    // so that both clear in one store: bool measured 7 bytes larger (g++ 12,
    // -Oz -flto).
    uint16_t behind_line_end = 0;
    // The file opened last. No two help files are ever open at once, so the
    // reader keeps the handle and the readers need not pass it each line.
    uint16_t open_handle = 0;
};
extern line_reader_fields line_reader;

// Opens name in the help directory; reports the failure and does not return
// when it cannot. Never returns 0.
uint16_t open_help_file(const char* name);
// 0 when the open failed or DOS opened a device, which is closed again;
// resets unread_count either way. A file opened becomes the reader's file.
uint16_t open_reader_file(const char* path);
// From the reader's file: buffer holds length + 2 bytes; the line comes
// back with one LF and a NUL, or nullptr when no line is left.
char* read_line(char* buffer, uint16_t length);
// The same from handle, which becomes the reader's file: for the tools,
// which hold the handle they opened.
inline char* read_line(char* buffer, uint16_t length, uint16_t handle) {
    line_reader.open_handle = handle;
    return read_line(buffer, length);
}
int32_t logical_tell(uint16_t handle);
// Whether line starts with the whole of tag, byte for byte.
bool begins_with(const char* line, const char* tag);
// destination holds width + 1 bytes; returns where the NUL went.
char* expand_tabs(char* destination, const char* source, uint16_t width);

// Ends a name that does not fit a file_name field; DOS names cannot hold it,
// so open_help_file refuses any name that does and reports it.
constexpr char cut_name_mark = '>';
// Copies name into a file_name field: whole when it has at most 12
// characters, otherwise its first 11 and cut_name_mark. Returns destination.
char* store_file_name(char* destination, const char* name);
// What open_help_file offers DOS, decided on the name as DOS reads it.
// name is as a file_name field holds it (store_file_name), at most 12
// characters. Every part of it, up to each "\", must be an exact 8.3 name:
// one to eight characters, optionally a dot and one to three more, none of
// them a control character, a blank or one of "*+,./:;<=>?[\]| (bytes from
// 80h on are allowed); and no part may be a DOS device (CON, AUX, PRN,
// NUL, COM1-9, LPT1-9, CLOCK$, in any case, with or without an extension).
// A driver's device, whose name no list holds, open_reader_file refuses.
bool is_openable_name(const char* name);
