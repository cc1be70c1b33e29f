// The help directory and file names kept for the whole resident life, and
// the rules that tell the main menu and menu files by name.
#include "helpfiles/help_path.h"

#include <cstring>

help_files_fields help_files;

bool is_main_menu(const char* name) { return strcmp(name, main_menu_file) == 0; }

bool is_menu_file_name(const char* name) {
    while (*name)
        if (*name++ == '.') return strcmp(name, menu_extension) == 0;
    return false;
}
