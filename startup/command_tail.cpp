// Command-tail splitting.
#include "startup/command_tail.h"

#include "startup/transient.h"

// Compacts each argument where it stands in the tail and ends it with a NUL, so the returned
// pointers last only as long as the tail.
transient_code int split_command_tail(char* tail, uint8_t length, char* program_name, char* arguments[most_arguments + 1]) {
    int count = 0;
    arguments[count++] = program_name;
    char* end = tail + length;
    char* in = tail;
    while (count < most_arguments) {
        while (in < end && (*in == ' ' || *in == '\t')) ++in;
        if (in >= end || *in == '\r') break;
        // The argument is rebuilt over itself without its quotes.
        char* out = in;
        arguments[count++] = out;
        bool quoted = false;
        while (in < end && *in != '\r' && (quoted || (*in != ' ' && *in != '\t'))) {
            if (*in == '"')
                quoted = !quoted;
            else
                *out++ = *in;
            ++in;
        }
        // Tested before the NUL is written: without quotes, out is at the delimiter itself, or at
        // tail + length, which must be writable.
        bool more = in < end && *in != '\r';
        ++in;
        *out = '\0';
        if (!more) break;
    }
    // With count at most 16, this fits the extra element.
    arguments[count] = nullptr;
    return count;
}
