// Menu files: the optional title and up to five items read into the tables
// the browser draws the menu screen from.
#include "helpfiles/menu_file.h"

#include <cstddef>
#include <cstring>

#include "helpfiles/line_reader.h"
#include "platform/platform.h"

menu_tables_fields menu_tables;

namespace {

constexpr uint16_t title_tag_length = sizeof title_tag - 1;

// "F1  - ": the one digit and a blank fill the number's two columns, so
// the description always starts at the seventh character.
static_assert(menu_item_count <= 9, "item numbers are one digit");
constexpr char label_prefix[] = "F?  - ";
static_assert(label_prefix_length == sizeof label_prefix - 1);
static_assert(label_prefix_length + description_width < display_line_size);

// Splits an item line at its first colon into the name in front of it and
// the label from what follows, into a position cleared before. A line
// without a colon keeps its position with the label prefix alone and no
// name, so its key does nothing.
void take_item(uint16_t position, char* line) {
    char* label = menu_tables.display_lines[position];
    strcpy(label, label_prefix);
    label[1] = char('1' + position);
    char* colon = line;
    for (; *colon != ':'; ++colon)
        if (!*colon) return;
    *colon = '\0';
    // The description is expanded straight into the label; a line end that
    // it kept is its last character.
    char* end = expand_tabs(label + label_prefix_length, colon + 1, description_width);
    if (end[-1] == '\n') end[-1] = '\0';
    store_file_name(menu_tables.item_names[position], line);
}

// Reads the menu file just opened into the tables and closes it.
[[gnu::noinline]] void read_menu() {
    // The title, the names and the labels lie together from the start of
    // the tables, cleared in one run; a position no line reaches stays so.
    static_assert(offsetof(menu_tables_fields, menu_title) == 0);
    static_assert(offsetof(menu_tables_fields, item_names) < offsetof(menu_tables_fields, display_lines));
    memset(static_cast<void*>(&menu_tables), 0, offsetof(menu_tables_fields, display_lines[menu_item_count]));

    // read_line's two bytes behind the line, and two more that the frame
    // holds anyway: with the buffer a multiple of four bytes long, g++ puts
    // it at the stack pointer, which passes it in one register move.
    // size: -3 bytes (g++ 12, -Oz -flto); machine.SizeTricks fails once the
    // buffer lies elsewhere.
    char buffer[menu_line_limit + 4];
    // Position -1 is the title's, which only the first line can take.
    int16_t i = -1;
    while (char* line = read_line(buffer, menu_line_limit)) {
        if (i < 0) {
            ++i;
            if (begins_with(line, title_tag)) {
                strcpy(menu_tables.menu_title, line + title_tag_length);
                continue;
            }
        }
        take_item(uint16_t(i), line);
        // Lines behind the fifth item are never read.
        if (++i == menu_item_count) break;
    }
    menu_tables.screen_valid = false;
    dos_close_file(line_reader.open_handle);
}

}  // namespace

// The open comes before read_menu's line buffer is on the stack, as in
// turn_page: a failed open's error box, with a tick inside the video BIOS,
// would otherwise be the pop-up's deepest use of the stack.
void load_menu(const char* name) {
    store_file_name(menu_tables.current_name, name);
    open_help_file(name);
    read_menu();
}
