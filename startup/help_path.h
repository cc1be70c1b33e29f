// The help directory and the file names that start-up sets up for the browser.
#pragma once

#include <cstdint>

// A DOS file name of at most 12 characters (8.3) and its NUL.
constexpr uint16_t file_name_size = 13;
using file_name = char[file_name_size];

constexpr uint16_t help_path_size = 86;
// The directory, a backslash, and from file_slot on the name of the file
// most recently opened or tried.
extern char help_path[help_path_size];
extern uint16_t file_slot;

extern file_name home_name;      // target of Home
extern file_name previous_name;  // target of Right

constexpr char main_menu_file[] = "mainhelp.mnu";
// The browser's file-type rule: the text after the first "." is exactly
// "mnu". Every other name is a page file.
bool is_menu_file_name(const char* name);
// Exactly "mainhelp.mnu": only a choice made there loads a menu file.
bool is_main_menu(const char* name);
// An argument longer than this leaves no room for a file name in help_path.
constexpr uint16_t longest_help_directory = help_path_size - 1 - (file_name_size - 1) - 1;
static_assert(longest_help_directory == 72);
