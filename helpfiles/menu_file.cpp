// Menu files: the optional title and up to five items read into the tables
// the browser draws the menu screen from.
#include "helpfiles/menu_file.h"

#include <cstring>

#include "helpfiles/line_reader.h"

menu_tables_fields menu_tables;

namespace {

constexpr char title_tag[] = ".title:";
constexpr uint16_t title_tag_length = sizeof title_tag - 1;
constexpr uint16_t description_width = 50;

// "F1  - ": the one digit and a blank fill the number's two columns, so
// the description always starts at the seventh character.
static_assert(menu_item_count <= 9, "item numbers are one digit");
void format_item_label(char* label, int number, const char* description) {
    char* at = label;
    *at++ = 'F';
    *at++ = char('0' + number);
    *at++ = ' ';
    *at++ = ' ';
    *at++ = '-';
    *at++ = ' ';
    strcpy(at, description);
}

// Splits an item line at its first colon into the name in front of it and
// the label from what follows. A line without a colon keeps its position
// with the label prefix alone and no name, so its key does nothing.
void take_item(int position, char* line) {
    char description[description_width + 1] = "";
    char* colon = line;
    while (*colon && *colon != ':') ++colon;
    if (*colon == ':') {
        *colon = '\0';
        store_file_name(item_names[position], line);
        expand_tabs(description, colon + 1, description_width);
        char* end = description;
        while (*end && *end != '\n') ++end;
        *end = '\0';
    }
    format_item_label(display_lines[position], position + 1, description);
}

}  // namespace

void load_menu(const char* name) {
    store_file_name(current_name, name);
    uint16_t handle = open_help_file(name);
    menu_title[0] = '\0';

    char buffer[menu_line_limit + 2];
    char* line = read_line(buffer, menu_line_limit, handle);
    if (line && strncmp(line, title_tag, title_tag_length) == 0) {
        strcpy(menu_title, line + title_tag_length);
        line = read_line(buffer, menu_line_limit, handle);
    }
    for (int i = 0; i < menu_item_count; ++i) {
        display_lines[i][0] = '\0';
        item_names[i][0] = '\0';
        if (!line) continue;
        take_item(i, line);
        // Lines behind the fifth item are never looked at.
        if (i + 1 < menu_item_count) line = read_line(buffer, menu_line_limit, handle);
    }
    screen_valid = 0;
    dos_close(handle);
}
