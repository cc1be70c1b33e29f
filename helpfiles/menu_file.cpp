// Placeholder until menu files are built.
#include "helpfiles/menu_file.h"

char menu_title[menu_title_size];
file_name item_names[menu_item_count];
char display_lines[display_line_count][display_line_size];
file_name current_name;
uint16_t screen_valid = 0;

void load_menu(const char*) {}
