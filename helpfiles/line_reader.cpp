// Help files: opening by name in the help directory, text lines read
// straight into the caller's buffer, positions, and tab expansion.
#include "helpfiles/line_reader.h"

#include <cstring>

#include "helpfiles/open_failure.h"
#include "platform/platform.h"

line_reader_fields line_reader;

namespace {

constexpr char line_feed = 0x0A;
constexpr char carriage_return = 0x0D;
constexpr char end_of_file_mark = 0x1A;  // what DOS editors put behind the last line end
constexpr uint16_t tab_stop = 8;

bool is_tab(char c) { return (uint8_t(c) & 0x7F) == '\t'; }

// What DOS will not take in a name besides control characters and the
// blank, the dot only as the one separator.
constexpr char refused_characters[] = "\"*+,./:;<=>?[\\]|";

// One bit for each byte below 80h: set where DOS refuses it in a name.
// size: -3 bytes against a loop over refused_characters, as long as the
// table (g++ 12, -Oz -flto); packed, as the padding in front of a word
// array would take 3 bytes back.
struct [[gnu::packed]] character_set {
    uint32_t bits[4];
};
constexpr character_set refused_set = [] {
    character_set set{{0xFFFFFFFF, 1, 0, 0}};  // the control characters and the blank
    for (const char* c = refused_characters; *c; ++c) set.bits[*c / 32] |= uint32_t(1) << (*c % 32);
    return set;
}();

constexpr bool is_name_character(char c) {
    uint8_t u = uint8_t(c);
    return u >= 0x80 || !(refused_set.bits[u / 32] & (uint32_t(1) << (u % 32)));
}
static_assert(!is_name_character(cut_name_mark), "a cut name must be refused");

// The names DOS opens as its own devices in every directory and with any
// extension. open_reader_file would refuse them too, once DOS said what it
// opened; the list still saves the open, the query and the close, and it is
// what lets the tools refuse these names from the name alone, on any
// machine, where a driver's device shows only on a DOS that has the driver.
// '#' stands for a digit 1 to 9; each device name ends at a NUL, and the
// empty one behind the last ends the list. In lower case, as a name is
// folded to compare. size: -1 byte against a '|' after each (g++ 12, -Oz
// -flto)
constexpr char device_names[] = "con\0aux\0prn\0nul\0com#\0lpt#\0clock$\0";

}  // namespace

bool is_openable_name(const char* name) {
    for (const char* part = name;;) {
        const char* d = device_names;
        do {
            // One device name against the start of the part, case folded by
            // one bit, which leaves '$' and the digits alone; it names the
            // device when the part's stem ends with it.
            const char* c = part;
            while (*d && (*d == '#' ? uint8_t(*c - '1') < 9 : (*c | 0x20) == *d)) ++c, ++d;
            // size: -7 bytes against an || of the three (g++ 12, -Oz -flto)
            if (!*d) switch (*c) {
                case '\0':
                case '.':
                case '\\': return false;
                }
            while (*d++) {
            }
        } while (*d);
        // One to eight characters, then after the one dot one to three:
        // DOS drops blanks and cuts what is longer, which would open some
        // other file's name.
        uint16_t room = 8;
        for (;;) {
            uint16_t used = 0;
            char c;
            while (is_name_character(c = *part++))
                if (++used > room) return false;
            if (!used) return false;
            if (c == '\\') break;
            if (!c) return true;
            // The one dot, after the stem: c is no name character here, so
            // only '.' with the stem's room makes the sum ('3' would with 3).
            // size: -7 bytes against two tests (g++ 12, -Oz -flto)
            if (c + room != '.' + 8) return false;
            room = 3;
        }
    }
}

char* store_file_name(char* destination, const char* name) {
    // Forward, byte by byte: current_name may be stored onto itself. The
    // field takes a thirteenth character only from a name that does not fit.
    uint16_t i = 0;
    while ((destination[i] = name[i]) && ++i < file_name_size) {
    }
    if (i == file_name_size) {
        destination[i - 2] = cut_name_mark;
        destination[i - 1] = '\0';
    }
    return destination;
}

uint16_t open_help_file(const char* name) {
    // help_path takes the name as a file_name field holds it, which always
    // fits behind the directory; a name too long for the field is cut and
    // so refused.
    static_assert(longest_help_directory + 1 + file_name_size == help_path_size);
    const char* kept = store_file_name(help_files.help_path + help_files.file_slot, name);
    uint16_t handle = is_openable_name(kept) ? open_reader_file(help_files.help_path) : 0;
    if (handle == 0) report_open_failure();
    return handle;
}

uint16_t open_reader_file(const char* path) {
    line_reader.unread_count = 0;
    line_reader.behind_line_end = 0;
    dos_result r = dos_open_file(path, dos_read_access);
    if (r.carry) return 0;
    uint16_t handle = r.ax;
    // A driver's device (XMSXXXX0 of HIMEM, EMMXXXX0 of an EMS manager, a
    // CD-ROM driver's) opens by its name in every folder, ahead of any file
    // there, and reads without end. Only what DOS says is a file is kept.
    r = dos_device_information(handle);
    if (r.carry || (r.dx & dos_device_flag)) {
        dos_close_file(handle);
        return 0;
    }
    return line_reader.open_handle = handle;
}

char* read_line(char* buffer, uint16_t length) {
    uint16_t handle = line_reader.open_handle;
    if (line_reader.unread_count != 0)
        dos_move_file_pointer(handle, dos_from_current, -int32_t(line_reader.unread_count));
    dos_result r = dos_read_file(handle, buffer, length);
    bool at_line_start = line_reader.behind_line_end;
    line_reader.unread_count = 0;
    line_reader.behind_line_end = 0;
    uint16_t n = r.ax;
    if (r.carry || n == 0) return nullptr;
    // A read that brings fewer bytes than asked has reached the end of the
    // file, so a lone 1Ah here is the file's last byte.
    if (at_line_start && n == 1 && n < length && buffer[0] == end_of_file_mark) return nullptr;

    char* end = buffer;
    char* const read_end = buffer + n;
    while (end < read_end && *end != line_feed) ++end;
    if (end < read_end) {
        line_reader.unread_count = uint16_t(read_end - end - 1);
        line_reader.behind_line_end = true;
        if (end > buffer && end[-1] == carriage_return) --end;
    }
    end[0] = line_feed;
    end[1] = '\0';
    return buffer;
}

int32_t logical_tell(uint16_t handle) {
    dos_result r = dos_move_file_pointer(handle, dos_from_current, 0);
    if (r.carry) return -1;
    return int32_t(((uint32_t(r.dx) << 16) | r.ax) - line_reader.unread_count);
}

bool begins_with(const char* line, const char* tag) {
    while (*tag && *tag == *line) ++tag, ++line;
    return !*tag;
}

char* expand_tabs(char* destination, const char* source, uint16_t width) {
    uint16_t column = 0;
    for (; *source && column < width; ++column) {
        // A tab stays the byte at hand until its blanks reach a stop.
        bool tab = is_tab(*source);
        destination[column] = tab ? ' ' : *source;
        if (!tab || (column + 1) % tab_stop == 0) ++source;
    }
    destination[column] = '\0';
    return destination + column;
}
