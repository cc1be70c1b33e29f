// The help browser: one pop-up from the first drawing to Esc, the menu and
// page screens, the choice of items, and the way back after a failed open.
#include "browser/browser.h"

#include <cstring>

#include "browser/command_keys.h"
#include "browser/key_input.h"
#include "browser/open_failure.h"
#include "helpfiles/help_path.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "screen/screen.h"
#include "screen/window.h"

browser_state_fields browser_state;

namespace {

void open_topic(const char* name);
void draw_menu();
void draw_page();

// Menu window: frame rows 5..14, columns 10..70.
constexpr int menu_top = 5, menu_left = 10, menu_bottom = 14, menu_right = 70;
constexpr int menu_clear_top = 6, menu_clear_bottom = 11;
constexpr int menu_label_row = 5, menu_label_column = 33;
constexpr int menu_border_first = 12, menu_border_last = 65;  // the stretch that holds the label
constexpr int menu_title_row = 6, menu_title_column = 15;
constexpr int menu_title_room = menu_right - menu_title_column;  // 55 columns inside the frame
constexpr int menu_item_row = 7, menu_item_column = 12;
constexpr uint16_t intensity_bit = 0x0800;  // of the attribute, in a cell value

// Page window: frame rows 1..14, columns 2..78.
constexpr int page_top = 1, page_left = 2, page_bottom = 14, page_right = 78;
constexpr int page_clear_top = 2, page_clear_left = 3, page_clear_bottom = 13, page_clear_right = 77;
constexpr int page_title_row = 1, page_title_column = 16;
constexpr int page_up_row = 2, page_down_row = 13, page_mark_column = 70;
constexpr int page_text_row = 3, page_text_column = 5;

constexpr char main_menu_label[] = " MAIN MENU ";
constexpr char home_menu_label[] = " HOME MENU ";
constexpr char page_down_mark[] = "-PgDn-";
constexpr char page_up_mark[] = "-PgUp-";

// Labels read "F1  - description"; the page title starts at the blank before
// the description.
constexpr uint16_t label_description_offset = 5;

inline constexpr auto& resetting_to_main_menu = browser_state.resetting_to_main_menu;

// "[", the label from its sixth character on, " ]", cut to fit page_title.
void build_page_title(const char* label) {
    constexpr uint16_t room = page_title_size - 3;  // "[" and " ]" and the NUL
    const char* description = strlen(label) > label_description_offset ? label + label_description_offset : "";
    uint16_t length = 0;
    page_title[length++] = '[';
    while (description[0] && length < room) page_title[length++] = *description++;
    page_title[length++] = ' ';
    page_title[length++] = ']';
    page_title[length] = '\0';
}

void reset_to_main_menu() {
    first_activation = 0;
    resetting_to_main_menu = 1;
    strcpy(main_menu_name, main_menu_file);
    strcpy(current_name, main_menu_file);
    at_main_menu = 1;
    viewing_page = 0;
    open_topic(main_menu_name);
    resetting_to_main_menu = 0;
}

void choose_item(uint16_t item) {
    if (!item_names[item][0]) return;
    at_main_menu = is_main_menu(current_name) ? 1 : 0;
    strcpy(previous_name, current_name);
    strcpy(current_name, item_names[item]);
    build_page_title(display_lines[item]);
    if (!is_menu_file_name(current_name)) {
        close_window();
        viewing_page = 1;
    }
    open_topic(current_name);
}

// False once the user leaves with Esc.
bool menu_pass() {
    if (!screen_valid) draw_menu();
    uint16_t code = get_command_key(menu_mode);
    if (code == key_escape) return false;
    if (code >= key_f1 && code <= key_f5) {
        choose_item(uint16_t(code - key_f1));
    } else if (code == key_ctrl_home) {
        strcpy(home_name, current_name);
        put_text(menu_label_row, menu_label_column, home_menu_label);
    }
    // Home, Left and Right have loaded their menu already; the next pass draws it.
    return true;
}

// False once the user leaves with Esc.
bool page_pass() {
    open_window(page_top, page_left, page_bottom, page_right);
    if (!screen_valid) draw_page();
    uint16_t code = get_command_key(page_mode);
    switch (code) {
    case key_escape: return false;
    case key_page_down: next_page(current_name); break;
    case key_page_up: previous_page(current_name); break;
    case key_none: break;
    default:
        // Every other command of the page mode has loaded its menu
        // (menu_of_command): the menu screen follows.
        screen_valid = 0;
        viewing_page = 0;
        close_window();
        break;
    }
    return true;
}

void leave() {
    close_window();
    restore_cursor();
}

void open_topic(const char* name) {
    if (is_menu_file_name(name)) {
        // Only a choice from the main menu loads a menu file.
        if (at_main_menu) load_menu(name);
    } else {
        start_page_file(name);
    }
}

void draw_menu() {
    open_window(menu_top, menu_left, menu_bottom, menu_right);
    clear_region(menu_clear_top, menu_left + 1, menu_clear_bottom, menu_right - 1);
    draw_hline(menu_top, menu_border_first, menu_border_last);
    for (int i = 0; i < menu_item_count; ++i) {
        // The "F" of each label in normal white; the row below the last item
        // gets it too.
        set_cursor(menu_item_row + i, menu_item_column);
        write_cell(uint16_t(read_cell() & ~intensity_bit));
        if (!display_lines[i][0]) break;
        put_text(menu_item_row + i, menu_item_column, display_lines[i]);
    }
    if (is_main_menu(current_name))
        put_text(menu_label_row, menu_label_column, main_menu_label);
    else if (strcmp(current_name, home_name) == 0)
        put_text(menu_label_row, menu_label_column, home_menu_label);
    if (menu_title[0]) {
        // Only what fits inside the frame: cells beyond it are never restored.
        char title[menu_title_room + 1];
        int length = 0;
        while (length < menu_title_room && menu_title[length]) {
            title[length] = menu_title[length];
            ++length;
        }
        title[length] = '\0';
        put_text(menu_title_row, menu_title_column, title);
    }
    screen_valid = 1;
}

void draw_page() {
    clear_region(page_clear_top, page_clear_left, page_clear_bottom, page_clear_right);
    if (has_next_page()) put_text(page_down_row, page_mark_column, page_down_mark);
    if (has_previous_page()) put_text(page_up_row, page_mark_column, page_up_mark);
    put_text(page_title_row, page_title_column, page_title);
    for (int i = 0; i < page_line_count && display_lines[i][0]; ++i)
        put_text(page_text_row + i, page_text_column, display_lines[i]);
    screen_valid = 1;
}

}  // namespace

void browse_help() {
    hide_cursor();
    select_video_segment();
    bool came_back = __builtin_setjmp(recovery_point) != 0;
    if (came_back && resetting_to_main_menu) {
        // The key that dismissed the box ends the pop-up; the next pop-up
        // tries the reset again.
        resetting_to_main_menu = 0;
        first_activation = 1;
        leave();
        return;
    }
    if (came_back || first_activation) reset_to_main_menu();
    flush_keys();
    screen_valid = 0;
    while (viewing_page ? page_pass() : menu_pass()) {
    }
    leave();
}
