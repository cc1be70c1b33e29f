// Start-up: sign-on, the command line, the help path and the first names.
#include "startup/start_up.h"

#include <cstring>

#include "helpfiles/help_path.h"
#include "resident/install_resident.h"
#include "screen/banner.h"
#include "startup/sign_on.h"
#include "startup/transient.h"

namespace {

// Start-up's own texts, not kept: what stands for a missing argument, and
// the argument that asks for the usage.
transient_text const char no_directory[] = "*";
transient_text const char usage_request[] = "/?";

}  // namespace

transient_code int start_up(int argument_count, char* arguments[]) {
    tty_string(sign_on_text_1);
    tty_string(sign_on_text_2);
    // Exactly one argument, a directory: no DOS directory holds a wildcard
    // (/? asks for the usage), and a longer one would leave no room for a
    // file name behind it.
    const char* directory = argument_count == 2 ? arguments[1] : no_directory;
    uint16_t length = 0;
    bool wildcard = false;
    for (; directory[length]; ++length) wildcard |= directory[length] == '?' || directory[length] == '*';
    if (wildcard || length > longest_help_directory) {
        tty_string(usage_text);
        // Asked for, as DOS programs answer /?, the usage is no failure.
        bool asked = strcmp(directory, usage_request) == 0;
        if (asked) tty_string(usage_details);
        return !asked;
    }
    memcpy(help_files.help_path, directory, length);
    help_files.help_path[length] = '\\';
    help_files.help_path[length + 1] = '\0';
    help_files.file_slot = uint16_t(length + 1);
    strcpy(help_files.home_name, main_menu_file);
    strcpy(help_files.previous_name, help_files.home_name);
    install_resident();
    return 0;
}
