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
// A first line that begins with title_tag holds the menu's title.
inline constexpr char title_tag[] = ".title:";
// Columns of an item's description, tabs expanded, and the label's prefix
// in front of it ("F1  - "), whose last character is a blank.
constexpr uint16_t description_width = 50;
constexpr uint16_t label_prefix_length = 6;

// The tables of the menu and page screens.
struct menu_tables_fields {
    char menu_title[menu_title_size] = {};
    file_name item_names[menu_item_count] = {};
    // One buffer for whichever screen is shown: a menu's item labels, or
    // the text of a page.
    char label_or_page_lines[display_line_count][display_line_size] = {};
    file_name current_name = {};
    // False when the tables changed and the window must be drawn again.
    bool screen_valid = false;
};
extern menu_tables_fields menu_tables;

void load_menu(const char* name);
