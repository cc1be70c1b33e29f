// The help directory, the file names the browser keeps, and the rules that
// tell a menu file and the main menu by name.
#pragma once

#include <cstdint>

// A DOS file name of at most 12 characters (8.3) and its NUL.
constexpr uint16_t file_name_size = 13;
using file_name = char[file_name_size];

constexpr uint16_t help_path_size = 86;
// Set up by start-up and kept for the whole resident life.
struct help_files_fields {
    // The directory, a backslash, and from file_slot on the name of the file
    // most recently opened or tried.
    char help_path[help_path_size] = {};
    uint16_t file_slot = 0;
    file_name home_name = {};      // target of Home
    file_name previous_name = {};  // target of Right
};
extern help_files_fields help_files;

inline constexpr char main_menu_file[] = "mainhelp.mnu";  // one copy, not one a file
// The extension of a menu file, as the main menu's name ends with it.
// size: -4 bytes against a string of its own (g++ 12, -Oz -flto)
inline constexpr const char* menu_extension = main_menu_file + 9;
static_assert(menu_extension[-1] == '.' && menu_extension[3] == '\0');
// An argument longer than this leaves no room for a file name in help_path.
constexpr uint16_t longest_help_directory = help_path_size - 1 - (file_name_size - 1) - 1;
static_assert(longest_help_directory == 72);

// Exactly "mainhelp.mnu", byte for byte.
bool is_main_menu(const char* name);
// The text after the first "." is exactly "mnu"; INDEX.MNU and a.b.mnu are
// page files.
bool is_menu_file_name(const char* name);
