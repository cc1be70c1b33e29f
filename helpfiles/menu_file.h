// Menu files and the tables the browser draws from: title, item names and
// the lines shared with page text.
#pragma once

#include <cstdint>

#include "helpfiles/help_path.h"

constexpr int menu_item_count = 5;
constexpr int display_line_count = 10;
constexpr uint16_t display_line_size = 71;  // 70 characters and a NUL
constexpr uint16_t menu_title_size = 70;
constexpr uint16_t menu_line_limit = 68;

extern char menu_title[menu_title_size];
extern file_name item_names[menu_item_count];
extern char display_lines[display_line_count][display_line_size];
extern file_name current_name;
// 0 when the tables changed and the window must be drawn again.
extern uint16_t screen_valid;

void load_menu(const char* name);
