// The DOS entry: the command tail of the program segment prefix as arguments.
#include <cstdint>

#include "startup/command_tail.h"
#include "startup/start_up.h"

namespace {

constexpr uint16_t command_tail_length_offset = 0x80;
constexpr uint8_t longest_command_tail = 126;  // the CR behind it ends the 128 bytes

char program_name[] = "TOPICPOP";

}  // namespace

int main() {
    // Our segment is the program segment prefix's, so its bytes are plain memory.
    auto* length = reinterpret_cast<uint8_t*>(command_tail_length_offset);
    char* tail = reinterpret_cast<char*>(command_tail_length_offset + 1);
    uint8_t tail_length = *length < longest_command_tail ? *length : longest_command_tail;
    char* arguments[most_arguments + 1];
    int count = split_command_tail(tail, tail_length, program_name, arguments);
    return start_up(count, arguments);
}
