// The help browser: one pop-up from the first drawing to Esc, the menu and
// page screens, the choice of items, and the way back after a failed open.
#include "browser/browser.h"

#include <cstring>

#include "browser/command_keys.h"
#include "browser/key_input.h"
#include "browser/open_failure.h"
#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "screen/screen.h"
#include "screen/window.h"

browser_fields browser;

namespace {

// Menu window: frame rows 5..14, columns 10..70.
constexpr int menu_top = 5, menu_left = 10, menu_bottom = 14, menu_right = 70;
constexpr int menu_clear_top = 6, menu_clear_bottom = 11;
constexpr int menu_label_row = 5, menu_label_column = 33;
constexpr int menu_border_first = 12, menu_border_last = 65;  // the stretch that holds the label
constexpr int menu_title_row = 6, menu_title_column = 15;
static_assert(menu_title_room == menu_right - menu_title_column);
static_assert(menu_title_room < menu_title_size);  // draw_menu cuts the title there
constexpr int menu_item_row = 7, menu_item_column = 12;
constexpr uint16_t intensity_bit = 0x0800;  // of the attribute, in a cell value
// What the clearing leaves in an item row's first cell, in normal intensity.
constexpr uint16_t dimmed_blank = uint16_t((window_attribute << 8 | ' ') & ~intensity_bit);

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

// Labels read "F1  - description"; the page title starts at the prefix's
// last character, the blank before the description.
constexpr uint16_t label_description_offset = label_prefix_length - 1;

// "[", the label from its sixth character on, " ]", cut to fit page_title.
// The label of an item always has its six-character prefix, and its tabs
// are expanded already (load_menu): expand_tabs only copies and cuts.
void build_page_title(const char* label) {
    constexpr uint16_t room = page_title_size - 4;  // "[", " ]" and the NUL
    browser.page_title[0] = '[';
    char* end = expand_tabs(browser.page_title + 1, label + label_description_offset, room);
    end[0] = ' ';
    end[1] = ']';
    end[2] = '\0';
}

// Right's and Home's targets both come from current_name: one copy for the
// two of them.
[[gnu::noinline]] void keep_current_name(char* name) { strcpy(name, menu_tables.current_name); }

// The browser's three comparisons are all of current_name: one call of
// strcmp for them, its result passed on as it is.
[[gnu::noinline]] int compare_current_name(const char* name) { return strcmp(menu_tables.current_name, name); }

// Both comparisons with the main menu's name: 0 there, as strcmp answers.
// size: -6 bytes against each passing the name (g++ 12, -Oz -flto)
[[gnu::noinline]] int compare_main_menu() { return compare_current_name(main_menu_file); }

void reset_to_main_menu() {
    browser.main_menu_due = 1;
    browser.mode = menu_mode;
    // load_menu names it current_name before it opens it.
    load_menu(main_menu_file);
    browser.main_menu_due = 0;
}

// A menu file loads only when chosen from the main menu; a page file opens
// from any.
void choose_item(uint16_t item) {
    if (!menu_tables.item_names[item][0]) return;
    bool at_main_menu = compare_main_menu() == 0;
    keep_current_name(help_files.previous_name);
    strcpy(menu_tables.current_name, menu_tables.item_names[item]);
    build_page_title(menu_tables.label_or_page_lines[item]);
    if (is_menu_file_name(menu_tables.current_name)) {
        if (at_main_menu) load_menu(menu_tables.current_name);
    } else {
        close_window();
        browser.mode = page_mode;
        start_page_file(menu_tables.current_name);
    }
}

void act_on_menu_key(uint16_t code) {
    if (code >= key_f1 && code <= key_f5) {
        choose_item(uint16_t(code - key_f1));
    } else if (code == key_ctrl_home) {
        keep_current_name(help_files.home_name);
        put_text(menu_label_row, menu_label_column, home_menu_label);
    }
    // Home, Left and Right have loaded their menu already; the next pass draws it.
}

void act_on_page_key(uint16_t code) {
    switch (code) {
    case key_page_down: next_page(menu_tables.current_name); break;
    case key_page_up: previous_page(menu_tables.current_name); break;
    default:
        // Every other command of the page mode has loaded its menu
        // (menu_of_command), which cleared screen_valid: the menu screen
        // follows.
        browser.mode = menu_mode;
        close_window();
        break;
    }
}

void leave() {
    close_window();
    restore_cursor();
}

void draw_menu() {
    clear_region(menu_clear_top, menu_left + 1, menu_clear_bottom, menu_right - 1);
    draw_hline(menu_top, menu_border_first, menu_border_last);
    const char* label = menu_tables.label_or_page_lines[0];
    for (int row = menu_item_row; row < menu_item_row + menu_item_count; ++row, label += display_line_size) {
        // The "F" of each label in normal white; the row below the last item
        // gets it too. The cell is the blank that the clearing has just left.
        set_cursor(row, menu_item_column);
        write_cell(dimmed_blank);
        if (!*label) break;
        put_text(row, menu_item_column, label);
    }
    if (compare_main_menu() == 0)
        put_text(menu_label_row, menu_label_column, main_menu_label);
    else if (compare_current_name(help_files.home_name) == 0)
        put_text(menu_label_row, menu_label_column, home_menu_label);
    // Only what fits inside the frame: cells beyond it are never restored.
    // Nothing but this screen shows the title, so it is cut for good.
    menu_tables.menu_title[menu_title_room] = '\0';
    put_text(menu_title_row, menu_title_column, menu_tables.menu_title);
}

void draw_page() {
    clear_region(page_clear_top, page_clear_left, page_clear_bottom, page_clear_right);
    if (has_next_page()) put_text(page_down_row, page_mark_column, page_down_mark);
    if (has_previous_page()) put_text(page_up_row, page_mark_column, page_up_mark);
    put_text(page_title_row, page_title_column, browser.page_title);
    for (int i = 0; i < page_line_count && menu_tables.label_or_page_lines[i][0]; ++i)
        put_text(page_text_row + i, page_text_column, menu_tables.label_or_page_lines[i]);
}

// A function of its own: in browse_help, which holds the recovery point,
// every local would have to live in memory to survive the jump back; here
// the loop keeps its own in registers.
[[gnu::noinline]] void run_passes() {
    flush_keys();
    menu_tables.screen_valid = false;
    // The mode is looked at afresh before every pass, and held through it:
    // the loads of the command keys leave it alone.
    for (;;) {
        uint16_t mode = browser.mode;
        // Whatever closes the window clears screen_valid too, so the window
        // is opened where its screen is drawn; one already open stays.
        if (!menu_tables.screen_valid) {
            if (mode == menu_mode) {
                open_window(menu_top, menu_left, menu_bottom, menu_right);
                draw_menu();
            } else {
                open_window(page_top, page_left, page_bottom, page_right);
                draw_page();
            }
            menu_tables.screen_valid = true;
        }
        uint16_t code = get_command_key(mode);
        if (code == key_escape) return;
        if (code == key_none) continue;
        if (mode == page_mode)
            act_on_page_key(code);
        else
            act_on_menu_key(code);
    }
}

}  // namespace

void browse_help() {
    hide_cursor();
    select_video_segment();
    bool came_back = __builtin_setjmp(recovery_point) != 0;
    // came_back main_menu_due
    //   no        no          the last pop-up's screen, from memory
    //   no        yes         the first pop-up, or mainhelp.mnu failed in the
    //                         last one: the reset, then the passes
    //   yes       no          another file failed: the reset, then the passes
    //   yes       yes         mainhelp.mnu itself failed: the key that
    //                         dismissed the box ends the pop-up
    if (!(came_back && browser.main_menu_due)) {
        if (came_back || browser.main_menu_due) reset_to_main_menu();
        run_passes();
    }
    leave();
}
