// Start-up: sign-on, the command line, the help path and the first names.
#include "startup/start_up.h"

#include <cstring>

#include "helpfiles/help_path.h"
#include "resident/install_resident.h"
#include "screen/banner.h"
#include "startup/sign_on.h"
#include "startup/transient.h"

// help_path holds sign-on text 2 until it is printed; the help directory
// replaces it.
help_path_fields help_files = {.help_path = "\r\nVersion 2.10.\r\n\nPop up with ^? (Ctrl?).\r\n\n"};

transient_code int start_up(int argument_count, char* arguments[]) {
    tty_string(sign_on_text_1);
    tty_string(help_path);
    // A longer directory would leave no room for a file name behind it.
    if (argument_count != 2 || strlen(arguments[1]) > longest_help_directory) {
        tty_string(usage_text);
        return 1;
    }
    strcpy(help_path, arguments[1]);
    file_slot = uint16_t(strlen(help_path));
    help_path[file_slot++] = '\\';
    help_path[file_slot] = '\0';
    strcpy(home_name, main_menu_file);
    strcpy(previous_name, home_name);
    install_resident();
    return 0;
}
