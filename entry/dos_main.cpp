// The DOS entry: the command tail of the program segment prefix as arguments.
#include <cstdint>

#include "startup/command_tail.h"
#include "startup/start_up.h"
#include "startup/transient.h"

// The program segment prefix's command tail, a length byte and the text
// behind it, as start-up's entry put it aside before the resident image
// moved over it.
extern "C" uint8_t command_tail[128];

namespace {

constexpr uint8_t longest_command_tail = 126;  // the CR behind it ends the 128 bytes

// argv[0]: the name DOS 2 does not pass on.
transient_text const char program_name[] = "TOPICPOP";

}  // namespace

transient_code int main() {
    uint8_t length = command_tail[0] < longest_command_tail ? command_tail[0] : longest_command_tail;
    char* arguments[most_arguments + 1];
    int count = split_command_tail(reinterpret_cast<char*>(command_tail + 1), length, const_cast<char*>(program_name), arguments);
    return start_up(count, arguments);
}
