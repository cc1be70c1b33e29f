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
const help_files_fields load_help_files = help_files;
const screen_fields load_screen = screen;
const window_fields load_window = window;
const line_reader_fields load_line_reader = line_reader;
const menu_tables_fields load_menu_tables = menu_tables;
const paging_fields load_paging = paging;
const browser_fields load_browser = browser;
const resident_block_fields load_resident_block = resident_block;

}  // namespace

void reset_portable_state() {
    help_files = load_help_files;
    screen = load_screen;
    window = load_window;
    line_reader = load_line_reader;
    menu_tables = load_menu_tables;
    paging = load_paging;
    browser = load_browser;
    resident_block = load_resident_block;
}
