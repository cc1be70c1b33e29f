// The load state of every state object of the portable code, copied before
// any test changes it.
#include "tests/unit/portable_state.h"

#include "browser/browser.h"
#include "browser/command_keys.h"
#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "resident/resident_block.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

// The objects are constant-initialised, so these copies see the load state.
const help_path_fields load_help_files = help_files;
const screen_state_fields load_screen_state = screen_state;
const window_state_fields load_window_state = window_state;
const reader_state_fields load_reader_state = reader_state;
const menu_tables_fields load_menu_tables = menu_tables;
const paging_state_fields load_paging_state = paging_state;
const browser_state_fields load_browser_state = browser_state;
const resident_block_fields load_resident_block = resident_block;

}  // namespace

void reset_portable_state() {
    help_files = load_help_files;
    screen_state = load_screen_state;
    window_state = load_window_state;
    reader_state = load_reader_state;
    menu_tables = load_menu_tables;
    paging_state = load_paging_state;
    browser_state = load_browser_state;
    resident_block = load_resident_block;
}
