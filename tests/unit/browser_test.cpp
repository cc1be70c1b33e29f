// The help browser over the fixture library: key scripts through one or more
// pop-ups, and the screen, names and counters they leave.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/command_keys.h"
#include "helpfiles/help_path.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "platform/model/host_pc.h"
#include "screen/window.h"
#include "tests/unit/browser_fixture.h"

namespace {

// Text at (row, column); with last set, the text padded with blanks to
// fill the columns up to last, so nothing else may stand there.
struct text_at {
    int row, column;
    std::string text;
    // At -1 only the text's own cells are compared. With {6, 11, "ab", 69} the 59 cells from 11 to
    // 69 must hold "ab" and 57 blanks.
    int last = -1;
};
struct attribute_at {
    int row, column;
    uint8_t attribute;
};
// Lists the cells that matter; a cell in neither list is not checked, and a cell in two texts must
// satisfy both.
struct screen_expectation {
    std::vector<text_at> texts;
    std::vector<attribute_at> attributes;
};

// A row of the foreground's own character, not of blanks: a row that the pop-up has not touched.
const std::string blank_row(80, background_character);
// As wide as " MAIN MENU ", 11 cells of the frame's line, so a label left over from an earlier
// menu would show.
const std::string no_label(11, '\xCD');
// Inside the frame are the 59 columns 11 to 69; four blanks before the title leave 55 for it.
const std::string long_title = "A title of fifty-nine characters, four more than fit in it!";

// Later texts replace earlier ones at the same row and column.
screen_expectation with(screen_expectation base, std::vector<text_at> extra) {
    // base is a copy, so a shared expectation is not changed. Only an equal row and column
    // replaces: a text at (8, 10) is added beside the one at (8, 11), and both must hold.
    for (auto& e : extra) {
        bool replaced = false;
        for (auto& t : base.texts)
            if (t.row == e.row && t.column == e.column) t = e, replaced = true;
        if (!replaced) base.texts.push_back(e);
    }
    return base;
}

// The frame spans rows 5 to 14 and columns 10 to 70. The untouched rows 4 and 15 show that nothing
// is drawn just above or below it.
screen_expectation menu_window(const std::string& label, const std::string& title,
                               const std::vector<std::string>& items) {
    screen_expectation s;
    s.texts = {{4, 0, blank_row}, {15, 0, blank_row}, {5, 10, "\xC9"}, {5, 70, "\xBB"},
               {14, 10, "\xC8"}, {5, 33, label}, {6, 11, "    " + title, 69},
               {12, 11, "", 69}, {13, 11, "", 69}};
    // Five item rows whatever the menu holds; those without an item must be blank. With three
    // items, column 12 is 0x27 on rows 7 to 10 and 0x2F on row 11.
    for (size_t i = 0; i < 5; ++i) {
        s.texts.push_back({int(7 + i), 11, i < items.size() ? " " + items[i] : "", 69});
        // Column 12 loses its intensity down to the row below the last item.
        s.attributes.push_back({int(7 + i), 12, uint8_t(i <= items.size() ? 0x27 : 0x2F)});
        // The next column keeps its intensity on every item row, so the change is one column wide.
        s.attributes.push_back({int(7 + i), 13, 0x2F});
    }
    return s;
}

screen_expectation main_menu(const std::string& label = " MAIN MENU ") {
    return menu_window(label, "Fixture library",
                       {"F1  - Sub menu", "F2  - Printing", "F3  - Three items", "F4  - Missing menu",
                        "F5  - Missing page"});
}

// An empty title means that the title's row is blank from edge to edge.
screen_expectation sub_menu(const std::string& label = no_label) {
    return menu_window(label, "", {"F1  - Deeper", "F2  - Main again", "F3  - Notes", "F4  - Index", "F5  - Dotted"});
}

screen_expectation deep_menu(const std::string& label = no_label) {
    // Only the 55 characters that fit inside the frame; the frame and the
    // foreground screen beyond it stay.
    return with(menu_window(label, long_title.substr(0, 55),
                            {"F1  - Two pages", "F2  - A page file over 64 KB", "F3  - Sub menu"}),
                {{6, 70, std::string("\xBA") + background_character}});
}

// The frame spans rows 1 to 14 and columns 2 to 78. Rows 2 and 13 belong to the page marks, and
// the ten rows between them to the text.
screen_expectation page_window(const std::string& title, const std::vector<std::string>& lines, bool up,
                               bool down) {
    screen_expectation s;
    // From column 3, 67 blanks put a mark in columns 70 to 75; the padding then asks for blanks in
    // 76 and 77.
    std::string marks_column(67, ' ');
    s.texts = {{0, 0, blank_row}, {15, 0, blank_row}, {1, 2, "\xC9"}, {1, 78, "\xBB"}, {14, 2, "\xC8"},
               {1, 15, "\xCD" + title + "\xCD"},
               {2, 3, up ? marks_column + "-PgUp-" : "", 77},
               {13, 3, down ? marks_column + "-PgDn-" : "", 77}};
    // Rows past the last line must be blank, so a short page shown after a longer one may leave
    // nothing of it behind.
    for (size_t i = 0; i < 10; ++i)
        s.texts.push_back({int(3 + i), 3, i < lines.size() && !lines[i].empty() ? "  " + lines[i] : "", 77});
    // Column 5 is where a line's text begins, after its two blanks.
    for (int r = 2; r <= 13; ++r) s.attributes.push_back({r, 5, 0x2F});
    return s;
}

// Built when the program starts, in the order of definition within this file, so blank_row has to
// stay above it.
const screen_expectation printing_page_1 =
    page_window("[ Printing ]", {"Printing line 1", "", "Printing line 3"}, false, true);
const screen_expectation printing_page_2 = page_window("[ Printing ]", {"Page two line 1"}, true, false);

// The box spans rows 8 to 14 and columns 11 to 69; the eleven cells to its left on row 9 must
// still be the foreground's. The two attributes are those of the first letters: 12 + 5 = 17 for
// the message and 12 + 7 = 19 for the path.
screen_expectation error_box(const std::string& path) {
    return {{{7, 0, blank_row}, {15, 0, blank_row}, {9, 0, blank_row.substr(0, 11)},
             {8, 11, "\xC9"}, {8, 69, "\xBB"}, {14, 11, "\xC8"},
             {9, 12, "     ERROR - Can't open file:", 68}, {10, 12, "", 68},
             {11, 12, "       " + path, 68}, {12, 12, "", 68},
             {13, 12, "     Strike any key to continue.", 68}},
            {{9, 17, 0x2F}, {11, 19, 0x2F}}};
}

const char* const library = FIXTURE_DIR "/library";

// The tables name the fields they set, and C++ wants those names in the order declared here. A
// field left out keeps its default, which for most of the checks means not checked.
struct scenario {
    const char* name;
    // Each pop-up but the last must be ended by its own keys, so its list closes with Esc. An
    // empty list for the last one means that it is looked at before any key.
    std::vector<std::vector<uint16_t>> popups;  // the keys of each pop-up
    screen_expectation screen;                  // while the last pop-up waits after its keys
    // Null leaves this name unchecked; so do the next two.
    const char* current = nullptr;
    const char* previous = nullptr;
    const char* home = nullptr;
    int quiet_keys = 0;        // these last keys together store at most quiet_writes cells
    // At the default of 0 the quiet keys may not write a single cell. The scenarios that allow 11
    // let a key rewrite the menu's label and no more.
    uint32_t quiet_writes = 0;
    // Counts from just before the last pop-up starts, so its first reading of a menu is included;
    // -1 leaves the count unchecked.
    int opens_in_last_popup = -1;
    // Ends in a backslash, as reset_state sets file_slot to its length, the place right behind it.
    const char* help_directory = "C:\\";
    std::vector<uint16_t> typed_ahead = {};  // before the last pop-up
    bool library_gone_before_last = false;
    const char* root = library;  // the folder that C: shows
};

// The screen and the names while the last pop-up waits.
struct screen_copy {
    // A copy is needed because the checks run after the pop-up has ended, when the foreground's
    // screen is back and the names may have changed.
    std::array<std::string, 25> rows;
    std::array<std::array<uint8_t, 80>, 25> attributes;
    std::string current, previous, home;
};

screen_copy copy_screen() {
    screen_copy s;
    for (int r = 0; r < 25; ++r) {
        s.rows[r] = host_pc.row_text(r);
        for (int c = 0; c < 80; ++c) s.attributes[r][c] = host_pc.attr_at(r, c);
    }
    s.current = menu_tables.current_name;
    s.previous = help_files.previous_name;
    s.home = help_files.home_name;
    return s;
}

// pop_up() does not return while the browser waits, so the keys come from on_idle, called during
// that wait. It types the script, copies the screen once, then sends Esc until the browser leaves;
// the comparisons follow when all pop-ups are over.
void run(const scenario& s) {
    SCOPED_TRACE(s.name);
    reset_state(s.root, s.help_directory);
    // The callback below reads popup and next_key by reference, so the loop must advance these
    // variables and not declare its own.
    size_t popup = 0, next_key = 0;
    bool last_popup = false, copied = false;
    int escapes_after_script = 0;
    uint32_t writes_at_quiet_start = 0, quiet_writes = 0;
    screen_copy shown;

    host_pc.on_idle = [&](pc_model& pc) {
        const auto& keys = s.popups[popup];
        if (next_key < keys.size()) {
            // Taken just before the first quiet key is typed. With F3, F4, F5, 4, 5 and quiet_keys
            // 4 that is at next_key 1, when F3 has been dealt with and the browser waits again.
            if (last_popup && s.quiet_keys && next_key == keys.size() - s.quiet_keys)
                writes_at_quiet_start = pc.screen_writes;
            // One key for each wait, so the browser has finished with a key before the next
            // arrives. Keys typed earlier would be type-ahead, which a pop-up throws away.
            pc.type_key(keys[next_key++]);
            return;
        }
        // The failure is noted, and the Esc below still ends the pop-up so that the run can go on.
        if (!last_popup) {
            ADD_FAILURE() << "pop-up " << popup << " still waits after its keys";
        } else if (!copied) {
            // Only at the first wait after the script: the Esc typed next changes the screen, and
            // a later wait must not overwrite the copy.
            shown = copy_screen();
            quiet_writes = pc.screen_writes - writes_at_quiet_start;
            copied = true;
        }
        // One Esc is not always enough: in an error box it only dismisses the box, and the menu
        // then needs another. The count runs over the whole scenario, and past 10 the program is
        // aborted, since the browser's loop cannot be left from here.
        if (++escapes_after_script > 10) {
            ADD_FAILURE() << "the pop-up does not end";
            std::abort();
        }
        pc.type_key(Esc);
    };

    uint32_t opens_before_last = 0;
    for (popup = 0; popup < s.popups.size(); ++popup) {
        next_key = 0;
        // Set before pop_up(), as the callback uses it to tell a pop-up that should wait from one
        // that should have ended.
        last_popup = popup + 1 == s.popups.size();
        if (last_popup) {
            // Points C: at a folder that is not there. What the browser holds in memory stays, so
            // only a new reading of a file can fail.
            if (s.library_gone_before_last) host_pc.drive_root = std::string(s.root) + "/absent";
            for (uint16_t key : s.typed_ahead) host_pc.type_key(key);
            // 0x3D is the DOS call that opens a file. Failed attempts count too: the scenario with
            // no mainhelp.mnu expects 1.
            opens_before_last = host_pc.dos_calls[0x3D];
        }
        pop_up();
        // Fewer keys used than listed means that the browser left too early, and the rest of the
        // script was never tried.
        EXPECT_EQ(next_key, s.popups[popup].size()) << "pop-up " << popup << " ended before its keys";
    }

    // Without a copy the rows are empty strings, and substr below would throw. The assertion
    // leaves only run(), so the next scenario still runs.
    ASSERT_TRUE(copied) << "the last pop-up never waited after its keys";
    for (const auto& t : s.screen.texts) {
        std::string want = t.text;
        // Pads with blanks up to and including last: a page row from 3 to 77 is compared over 75
        // cells. A text longer than that would be cut to fit.
        if (t.last >= 0) want.resize(size_t(t.last - t.column + 1), ' ');
        EXPECT_EQ(shown.rows[t.row].substr(t.column, want.size()), want) << "row " << t.row << " column " << t.column;
    }
    for (const auto& a : s.screen.attributes)
        EXPECT_EQ(int(shown.attributes[a.row][a.column]), int(a.attribute)) << "at " << a.row << ", " << a.column;
    if (s.current) EXPECT_EQ(shown.current, s.current);
    if (s.previous) EXPECT_EQ(shown.previous, s.previous);
    if (s.home) EXPECT_EQ(shown.home, s.home);
    // Without quiet keys the difference was taken from 0 and means nothing, so it is not compared.
    if (s.quiet_keys) EXPECT_LE(quiet_writes, s.quiet_writes) << "screen writes by the last keys";
    if (s.opens_in_last_popup >= 0)
        EXPECT_EQ(host_pc.dos_calls[0x3D] - opens_before_last, uint32_t(s.opens_in_last_popup)) << "files opened";

    // Leaving gives the foreground program back exactly what it had.
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(host_pc.row_text(r), blank_row) << "row " << r << " after leaving";
        for (int c = 0; c < 80; ++c)
            if (host_pc.attr_at(r, c) != background_attribute) {
                // One report for each row is enough; a window left on the screen would otherwise
                // give dozens.
                ADD_FAILURE() << "attribute at " << r << ", " << c << " after leaving";
                break;
            }
    }
    EXPECT_EQ(host_pc.cursor_position, background_cursor);
    EXPECT_EQ(host_pc.cursor_shape, 0x0607);
    EXPECT_EQ(window.open, 0);
    EXPECT_EQ(host_pc.open_handles(), 0u);
    EXPECT_FALSE(host_pc.starved);
}

}  // namespace

TEST(Browser, MenuScreens) {
    // A refused choice changes the names but not the screen. F1 then F1 opens mainhelp.mnu and
    // sub.mnu, 2 files; current is then deep.mnu while the sub-menu still shows, and Right reads
    // sub.mnu again as the third.
    const scenario scenarios[] = {
        {.name = "first pop-up: the main menu", .popups = {{}}, .screen = main_menu(), .current = "mainhelp.mnu",
         .opens_in_last_popup = 1},
        {.name = "Right on the first pop-up reads mainhelp.mnu again", .popups = {{Right}}, .screen = main_menu(),
         .opens_in_last_popup = 2},
        {.name = "Home reads the home menu although it is shown", .popups = {{Home}}, .screen = main_menu(),
         .opens_in_last_popup = 2},
        {.name = "three items: F4, F5, 4 and 5 do nothing", .popups = {{F3, F4, F5, digit_4, digit_5}},
         .screen = deep_menu(), .current = "deep.mnu", .quiet_keys = 4, .opens_in_last_popup = 2},
        {.name = "sub-menu from the main menu, no label", .popups = {{F1}}, .screen = sub_menu(),
         .current = "sub.mnu", .previous = "mainhelp.mnu"},
        {.name = "Right from the sub-menu", .popups = {{F1, Right}}, .screen = main_menu(), .current = "mainhelp.mnu"},
        {.name = "Left from the sub-menu", .popups = {{F1, Left}}, .screen = main_menu(), .current = "mainhelp.mnu"},
        {.name = "a menu chosen from a sub-menu is refused", .popups = {{F1, F1}}, .screen = sub_menu(),
         .current = "deep.mnu", .previous = "sub.mnu", .quiet_keys = 1, .opens_in_last_popup = 2},
        {.name = "Right after a refused choice", .popups = {{F1, F1, Right}}, .screen = sub_menu(),
         .current = "sub.mnu", .opens_in_last_popup = 3},
        {.name = "two refused choices: Right reads the first refused", .popups = {{F1, F1, F1, Right}},
         .screen = deep_menu(), .current = "deep.mnu", .previous = "deep.mnu"},
        {.name = "Ctrl+Home after a refused choice writes the label alone", .popups = {{F1, F1, CtrlHome}},
         .screen = sub_menu(" HOME MENU "), .home = "deep.mnu", .quiet_keys = 1, .quiet_writes = 11},
        {.name = "Home then reads the new home menu", .popups = {{F1, F1, CtrlHome, Home}},
         .screen = deep_menu(" HOME MENU "), .current = "deep.mnu", .home = "deep.mnu"},
        {.name = "mainhelp.mnu chosen from a sub-menu is refused", .popups = {{F1, F2}}, .screen = sub_menu(),
         .current = "mainhelp.mnu", .previous = "sub.mnu", .quiet_keys = 1},
        {.name = "the next menu chosen after it is read", .popups = {{F1, F2, F1}}, .screen = deep_menu(),
         .current = "deep.mnu", .previous = "mainhelp.mnu", .opens_in_last_popup = 3},
        {.name = "Ctrl+Home on the main menu", .popups = {{CtrlHome}}, .screen = main_menu(" HOME MENU "),
         .home = "mainhelp.mnu", .quiet_keys = 1, .quiet_writes = 11},
        {.name = "the next drawing of the main menu", .popups = {{CtrlHome, Home}}, .screen = main_menu()},
        {.name = "PgDn, PgUp and unknown keys in a menu", .popups = {{PgDn, PgUp, 0x4000, 0x1C0D}},
         .screen = main_menu(), .quiet_keys = 4, .opens_in_last_popup = 1},
        {.name = "type-ahead is thrown away", .popups = {{}}, .screen = main_menu(), .typed_ahead = {F2, F1}},
        {.name = "a later pop-up shows the menu from memory", .popups = {{F1, Esc}, {}}, .screen = sub_menu(),
         .opens_in_last_popup = 0, .typed_ahead = {Home}, .library_gone_before_last = true},
    };
    // Each run begins with reset_state, so a scenario does not build on the one before it.
    for (const auto& s : scenarios) run(s);
}

TEST(Browser, PageScreens) {
    // A library of one item whose description holds a tab and is wider than
    // the 50 columns that its label keeps.
    std::string wide = (std::filesystem::temp_directory_path() / "topicpop-wide-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in wide itself, so wide names the folder
    // from here on. If it fails, the test stops before it writes anything.
    ASSERT_NE(mkdtemp(wide.data()), nullptr);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the browser opens it.
    std::ofstream(wide + "/mainhelp.mnu", std::ios::binary)
        << "wide.txt:Tab\tthen a description that runs on past the fifty columns kept\n";
    std::ofstream(wide + "/wide.txt", std::ios::binary) << "Wide\n";

    // The last entry's root points into wide, which must stay unchanged until the loop ends. Its
    // label is 54 wide: Tab and 5 blanks reach the tab stop at 8, 42 more characters make the 50
    // kept, and the brackets with their blanks add 4.
    const scenario scenarios[] = {
        {.name = "a page file from the main menu", .popups = {{F2}}, .screen = printing_page_1,
         .current = "printing.txt", .previous = "mainhelp.mnu"},
        {.name = "notes from a sub-menu", .popups = {{F1, F3}},
         .screen = page_window("[ Notes ]", {"A page file without a dot"}, false, false)},
        {.name = "INDEX.MNU is a page file", .popups = {{F1, F4}},
         .screen = page_window("[ Index ]", {"A page file in capitals"}, false, false)},
        {.name = "PgDn", .popups = {{F2, PgDn}}, .screen = printing_page_2},
        {.name = "PgDn on the last page", .popups = {{F2, PgDn, PgDn}}, .screen = printing_page_2,
         .quiet_keys = 1, .opens_in_last_popup = 3},
        {.name = "PgUp on page 1", .popups = {{F2, PgUp}}, .screen = printing_page_1, .quiet_keys = 1,
         .opens_in_last_popup = 2},
        {.name = "PgUp back to page 1", .popups = {{F2, PgDn, PgUp}}, .screen = printing_page_1},
        {.name = "Ctrl+Home in a page", .popups = {{F2, CtrlHome}}, .screen = printing_page_1,
         .home = "mainhelp.mnu", .quiet_keys = 1},
        {.name = "3 in a page shows the home menu", .popups = {{F2, digit_3}}, .screen = main_menu(),
         .current = "mainhelp.mnu"},
        {.name = "F1 in a page after a new home", .popups = {{F1, F1, CtrlHome, F3, F1}},
         .screen = deep_menu(" HOME MENU "), .current = "deep.mnu"},
        {.name = "Left from a page", .popups = {{F2, Left}}, .screen = main_menu()},
        {.name = "a later pop-up shows the page from memory", .popups = {{F2, Esc}, {}},
         .screen = printing_page_1, .opens_in_last_popup = 0, .library_gone_before_last = true},
        {.name = "the widest label: a title of 54 characters, its tab as blanks", .popups = {{F1}},
         .screen = page_window("[ Tab     then a description that runs on past the f ]", {"Wide"}, false, false),
         .root = wide.c_str()},
    };
    for (const auto& s : scenarios) run(s);
    // Reached even when a scenario fails, as an assertion inside run() returns only from there.
    std::filesystem::remove_all(wide);
}

// A missing page file brings up the box on its own, while a missing menu, or a page lost between
// pop-ups, puts the same texts into the window already open.
TEST(Browser, FilesThatCannotBeOpened) {
    // The message starts at column 17 and the path at 19, wherever they are drawn. In the main
    // menu that leaves 6 cells of F3's row, " F3  -", and 8 of F5's, " F5  - M". In the page
    // window 14 blanks and 27 characters make 41, so 26 more blanks bring -PgDn- to its usual
    // place.
    const scenario scenarios[] = {
        {.name = "a missing page file: the box alone", .popups = {{F5}}, .screen = error_box("C:\\gone.txt"),
         .current = "gone.txt"},
        {.name = "a.b.mnu: a page file, and with its two dots no DOS name", .popups = {{F1, F5}},
         .screen = error_box("C:\\a.b.mnu"), .current = "a.b.mnu"},
        {.name = "Esc in the box only dismisses it", .popups = {{F5, Esc}}, .screen = main_menu(),
         .current = "mainhelp.mnu", .previous = "mainhelp.mnu", .opens_in_last_popup = 3},
        {.name = "a missing menu: the texts inside the main menu", .popups = {{F4}},
         .screen = with(main_menu(), {{9, 11, " F3  -ERROR - Can't open file:", 69},
                                      {11, 11, " F5  - MC:\\missing.mnu", 69},
                                      {13, 11, "      Strike any key to continue.", 69},
                                      {8, 10, "\xBA F2  - Printing"}})},
        {.name = "after the missing menu, a fresh main menu", .popups = {{F4, Esc}}, .screen = main_menu(),
         .current = "mainhelp.mnu"},
        {.name = "a page removed between pop-ups, in the page window", .popups = {{F2, Esc}, {PgDn}},
         .screen = with(printing_page_1,
                        {{9, 3, std::string(14, ' ') + "ERROR - Can't open file:", 77},
                         {11, 3, std::string(16, ' ') + "C:\\printing.txt", 77},
                         {13, 3, (std::string(14, ' ') + "Strike any key to continue.").append(67 - 41, ' ') + "-PgDn-", 77}}),
         .library_gone_before_last = true},
        {.name = "mainhelp.mnu missing: each pop-up ends with the box", .popups = {{Esc}, {}},
         .screen = error_box("C:\\nowhere\\mainhelp.mnu"), .opens_in_last_popup = 1,
         .help_directory = "C:\\nowhere\\"},
    };
    for (const auto& s : scenarios) run(s);
}
