// Help files: opening by name in the help directory, text lines read
// straight into the caller's buffer, positions, and tab expansion.
#include "helpfiles/line_reader.h"

#include <cstring>

#include "helpfiles/open_failure.h"
#include "platform/platform.h"

reader_state_fields reader_state;

namespace {

constexpr char line_feed = 0x0A;
constexpr char carriage_return = 0x0D;
constexpr char end_of_file_mark = 0x1A;  // what DOS editors put behind the last line end
constexpr uint16_t tab_stop = 8;

inline constexpr auto& behind_line_end = reader_state.behind_line_end;

bool is_tab(char c) { return (uint8_t(c) & 0x7F) == '\t'; }

// DOS opens these as its devices in every directory and with any
// extension: a read from CON waits for the keyboard and echoes onto the
// foreground's screen, AUX stalls. '#' stands for a digit 1 to 9; each
// name ends at '|'. In lower case, as a name is folded to compare.
constexpr char device_names[] = "con|aux|prn|nul|com#|lpt#|clock$|";

}  // namespace

bool is_openable_name(const char* name) {
    const char* base = name;  // behind any directory or drive
    uint16_t length = 0;
    for (const char* c = name; *c; ++length) {
        switch (*c++) {
        case cut_name_mark:
            return false;
        case '\\':
        case '/':
        case ':':
            base = c;
        }
    }
    if (length >= file_name_size) return false;
    for (const char* d = device_names; *d;) {
        // One device name against the start of base, case folded by one
        // bit, which leaves '$' and the digits alone.
        const char* c = base;
        while (*d != '|' && (*d == '#' ? uint8_t(*c - '1') < 9 : (*c | 0x20) == *d)) ++c, ++d;
        if (*d == '|' && (!*c || *c == '.')) return false;
        while (*d++ != '|') {
        }
    }
    return true;
}

void store_file_name(char* destination, const char* name) {
    // Forward, byte by byte: current_name may be stored onto itself. The
    // field takes a thirteenth character only from a name that does not fit.
    uint16_t i = 0;
    while ((destination[i] = name[i]) && ++i < file_name_size) {
    }
    if (i == file_name_size) {
        destination[i - 2] = cut_name_mark;
        destination[i - 1] = '\0';
    }
}

uint16_t open_help_file(const char* name) {
    // DOS would quietly shorten a long name into some other file's name, so
    // such a name is never offered to it; help_path keeps what fits of it.
    // The last byte stays for the NUL, which a cut name does not bring.
    uint16_t at = file_slot;
    for (uint16_t i = 0; (help_path[at] = name[i]) && ++at < help_path_size - 1; ++i) {
    }
    help_path[help_path_size - 1] = '\0';
    uint16_t handle = is_openable_name(name) ? dos_open_read(help_path) : 0;
    if (handle == 0) report_open_failure();
    return handle;
}

uint16_t dos_open_read(const char* path) {
    unread_count = 0;
    behind_line_end = 0;
    dos_result r = dos_open_file(path, dos_read_access);
    if (r.carry) return 0;
    return reader_state.open_handle = r.ax;
}

char* read_line(char* buffer, uint16_t length) {
    uint16_t handle = reader_state.open_handle;
    if (unread_count != 0) dos_seek(handle, -int32_t(unread_count), dos_from_current);
    dos_result r = dos_read_file(handle, buffer, length);
    bool at_line_start = behind_line_end;
    unread_count = 0;
    behind_line_end = 0;
    uint16_t n = r.ax;
    if (r.carry || n == 0) return nullptr;
    // A read that brings fewer bytes than asked has reached the end of the
    // file, so a lone 1Ah here is the file's last byte.
    if (at_line_start && n == 1 && n < length && buffer[0] == end_of_file_mark) return nullptr;

    char* end = buffer;
    char* const read_end = buffer + n;
    while (end < read_end && *end != line_feed) ++end;
    if (end < read_end) {
        unread_count = uint16_t(read_end - end - 1);
        behind_line_end = true;
        if (end > buffer && end[-1] == carriage_return) --end;
    }
    end[0] = line_feed;
    end[1] = '\0';
    return buffer;
}

uint16_t dos_seek(uint16_t handle, int32_t offset, uint8_t origin) {
    dos_result r = dos_move_file_pointer(handle, origin, offset);
    return r.carry ? r.ax : 0;
}

int32_t logical_tell(uint16_t handle) {
    dos_result r = dos_move_file_pointer(handle, dos_from_current, 0);
    if (r.carry) return -1;
    return int32_t(((uint32_t(r.dx) << 16) | r.ax) - unread_count);
}

uint16_t dos_close(uint16_t handle) {
    dos_close_file(handle);
    return 0;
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
