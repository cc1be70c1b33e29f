// The previewer's terminal through ncurses.
#include "tools/view/terminal.h"

#include <curses.h>
#include <termcap.h>
// A curses macro that would rename the PC model's scroll routine.
#undef scroll
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/model/host_pc.h"
#include "tools/common/cp437.h"
#include "tools/common/printable.h"
#include "tools/common/text_wrap.h"
#include "tools/view/stop_signal.h"

namespace {

constexpr int needed_rows = screen_rows + 1;  // and the key line
constexpr int needed_columns = screen_columns;
constexpr int escape_delay_ms = 25;           // Esc alone, not the start of a sequence
constexpr int signal_look_ms = 100;           // how long a wait goes without looking for a stop signal
constexpr int control_c = 3, escape = 27;
constexpr int control_slash = 0x1F;           // what terminals send for Ctrl+/

constexpr char window_keys[] =
    " F1-F5 or 1-5, PgUp, PgDn, Home, Left, Right, Ctrl+Home (or H), Esc   q quits";
constexpr char error_box_keys[] = " Any key closes the box, as in TOPICPOP; but q quits the previewer";
constexpr char closed_keys[] = " The window is closed: Ctrl+/ (or p) pops it up again, Esc or q quits";
static_assert(sizeof window_keys - 1 <= needed_columns && sizeof error_box_keys - 1 <= needed_columns &&
              sizeof closed_keys - 1 <= needed_columns);

// Keys with Ctrl that terminals send without always saying so in their
// description: the capability, and xterm's sequence where it is missing.
struct modified_key {
    const char* capability;
    const char* xterm_sequence;
    const char* name;
};
constexpr modified_key modified_key_table[] = {
    {"kHOM5", "\033[1;5H", "Ctrl+Home"}, {"kEND5", "\033[1;5F", "Ctrl+End"},
    {"kLFT5", "\033[1;5D", "Ctrl+Left"}, {"kRIT5", "\033[1;5C", "Ctrl+Right"},
    {"kPRV5", "\033[5;5~", "Ctrl+PgUp"}, {"kNXT5", "\033[6;5~", "Ctrl+PgDn"},
};

// The grey keys, with Shift too: the BIOS gives them their plain key words.
const help_key* grey_key(int code) {
    switch (code) {
    case KEY_UP: case KEY_SR: return find_key("Up");
    case KEY_DOWN: case KEY_SF: return find_key("Down");
    case KEY_LEFT: case KEY_SLEFT: return find_key("Left");
    case KEY_RIGHT: case KEY_SRIGHT: return find_key("Right");
    case KEY_HOME: case KEY_SHOME: return find_key("Home");
    case KEY_END: case KEY_SEND: return find_key("End");
    case KEY_PPAGE: case KEY_SPREVIOUS: return find_key("PgUp");
    case KEY_NPAGE: case KEY_SNEXT: return find_key("PgDn");
    case KEY_IC: case KEY_SIC: return find_key("Ins");
    case KEY_DC: case KEY_SDC: return find_key("Del");
    default: return nullptr;
    }
}

// The PC's colour numbers (blue is 1) in the terminal's order (red is 1).
short terminal_colour(int pc_colour) {
    static const short order[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    short colour = order[pc_colour & 7];
    return (pc_colour & 8) && COLORS >= 16 ? short(colour + 8) : colour;
}

// Waits until the terminal has input or a signal came (a resize among
// them, which curses turns into a key); false when the terminal is gone or
// the signal is a stop signal.
bool wait_for_input() {
    for (;;) {
        if (stop_signal()) return false;
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&input, 1, signal_look_ms);
        if (ready < 0) return !stop_signal();
        if (ready > 0) return !(input.revents & (POLLHUP | POLLERR | POLLNVAL)) || (input.revents & POLLIN);
    }
}

void draw_too_small(int rows, int columns) {
    curs_set(0);
    std::string size = "topicpop-view needs a terminal of at least " + std::to_string(needed_columns) + "x" +
                       std::to_string(needed_rows) + "; this one is " + std::to_string(columns) + "x" +
                       std::to_string(rows) + ".";
    int row = 0;
    for (const char* paragraph : {size.c_str(), "", "Make it larger, or press q to quit."}) {
        if (!*paragraph) ++row;
        for (const std::string& line : wrap_words(paragraph, size_t(columns)))
            if (row < rows) mvaddnstr(row++, 0, line.c_str(), columns);
    }
}

constexpr char other_term[] = ": set TERM to the terminal's name (TERM=xterm, for one), or use --dump";

// TERM's name as messages give it.
std::string term_name() {
    const char* term = std::getenv("TERM");
    return term ? printable(term) : "";
}

}  // namespace

std::unique_ptr<terminal> terminal::open() {
    std::setlocale(LC_ALL, "");
    // The glyphs go out as UTF-8 whatever the locale says.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "topicpop-view: not a terminal; --dump prints the screen instead\n");
        return nullptr;
    }
    // Where initscr would end the program with curses's own words, or draw
    // the screen as one unreadable line, the previewer says why it cannot.
    if (term_name().empty()) {
        std::fprintf(stderr, "topicpop-view: TERM is not set, so the terminal is unknown%s\n", other_term);
        return nullptr;
    }
    // termcap's entry for TERM, its cursor motion (cm) among it.
    char entry[4096], motion[1024], *room = motion;
    int found = tgetent(entry, std::getenv("TERM"));
    if (found != 1) {
        std::fprintf(stderr, "topicpop-view: terminfo does not know the terminal \"%s\" of TERM%s\n",
                     term_name().c_str(), other_term);
        return nullptr;
    }
    if (!tgetstr(const_cast<char*>("cm"), &room)) {
        std::fprintf(stderr, "topicpop-view: the terminal \"%s\" of TERM cannot move its cursor, which drawing the "
                     "screen takes%s\n", term_name().c_str(), other_term);
        return nullptr;
    }
    set_escdelay(escape_delay_ms);
    if (!newterm(nullptr, stdout, stdin)) {
        std::fprintf(stderr, "topicpop-view: curses cannot use the terminal \"%s\" of TERM%s\n", term_name().c_str(),
                     other_term);
        return nullptr;
    }
    std::unique_ptr<terminal> t(new terminal);
    raw();  // Ctrl+C comes as a key, so quitting always goes through the destructor
    noecho();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);  // the waiting is wait_for_input's
    if (has_colors()) start_color();
    // Without this, a terminal that sends xterm's sequence unannounced would
    // deliver Esc and five characters.
    int private_code = KEY_MAX;
    for (const modified_key& k : modified_key_table) {
        const char* sequence = tigetstr(k.capability);
        if (!sequence || sequence == (char*)-1 || key_defined(sequence) <= 0) sequence = k.xterm_sequence;
        int code = key_defined(sequence);
        if (code <= 0) {
            code = ++private_code;
            define_key(sequence, code);
        }
        t->modified_keys[code] = find_key(k.name);
    }
    return t;
}

terminal::~terminal() { endwin(); }

short terminal::colour_pair(int foreground, int background) {
    if (!has_colors()) return 0;
    int key = foreground << 4 | background;
    auto found = pairs.find(key);
    if (found != pairs.end()) return found->second;
    if (int(pairs.size()) + 1 >= COLOR_PAIRS) return 0;
    short pair = short(pairs.size() + 1);
    init_pair(pair, terminal_colour(foreground), terminal_colour(background));
    pairs[key] = pair;
    return pair;
}

bool terminal::draw(viewer_screen screen) {
    erase();
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    if (rows < needed_rows || columns < needed_columns) {
        draw_too_small(rows, columns);
        refresh();
        return false;
    }
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            // Bright foregrounds as bold where the terminal has eight
            // colours; bit 7 blinks, as on a PC's text screen.
            uint8_t attribute = host_pc.attr_at(row, column);
            int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
            attr_t extra = (attribute & 0x80) ? A_BLINK : A_NORMAL;
            if ((foreground & 8) && COLORS < 16) extra |= A_BOLD;
            wchar_t glyph[2] = {wchar_t(cp437_glyph(host_pc.char_at(row, column))), 0};
            cchar_t cell;
            setcchar(&cell, glyph, extra, colour_pair(foreground, background), nullptr);
            mvadd_wch(row, column, &cell);
        }
    attron(A_REVERSE);
    mvaddstr(screen_rows, 0,
             screen == viewer_screen::closed ? closed_keys
             : screen == viewer_screen::error_box ? error_box_keys
                                                  : window_keys);
    for (int column = getcurx(stdscr); column < needed_columns; ++column) addch(' ');
    attroff(A_REVERSE);
    // The PC's cursor where the prompt has it; hidden while TOPICPOP hides it.
    bool cursor_shown = screen == viewer_screen::closed && !(host_pc.cursor_shape & 0x2000);
    curs_set(cursor_shown ? 1 : 0);
    move(cursor_shown ? host_pc.cursor_row() : screen_rows, cursor_shown ? host_pc.cursor_column() : 0);
    refresh();
    return true;
}

// The PC key TOPICPOP gets for a terminal key; nullptr for one the PC has
// no key word for. H stands in for Ctrl+Home while the window is up, p for
// the hot key while it is closed.
const help_key* terminal::translate(int code, viewer_screen screen) const {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return find_key("F" + std::to_string(code - KEY_F(0)));
    if (const help_key* key = grey_key(code)) return key;
    if (auto found = modified_keys.find(code); found != modified_keys.end()) return found->second;
    if (code == 'H' && screen != viewer_screen::closed) return find_key("Ctrl+Home");
    if (code == 'p' && screen == viewer_screen::closed) return find_key("Ctrl+/");
    switch (code) {
    case escape: return find_key("Esc");
    case control_slash: return find_key("Ctrl+/");
    case '\t': return find_key("Tab");
    case '\r': case KEY_ENTER: return find_key("Enter");
    case '\b': case 0x7F: case KEY_BACKSPACE: return find_key("Backspace");
    }
    if (code >= 1 && code <= 26) return find_key(std::string("Ctrl+") + char('A' + code - 1));
    if (code >= ' ' && code < 0x7F) return key_for_character(char(code));
    return nullptr;
}

typed_keys terminal::wait_keys(viewer_screen screen) {
    for (;;) {
        bool fits = draw(screen);
        int code = getch();
        if (code == ERR) {
            if (!wait_for_input()) return {{}, true};
            code = getch();
        }
        typed_keys typed;
        for (; code != ERR; code = getch()) {
            if (code == 'q' || code == control_c || (code == escape && screen == viewer_screen::closed))
                return {{}, true};
            if (!fits) continue;
            if (const help_key* key = translate(code, screen)) typed.keys.push_back(key);
            // A key that came within the escape delay only seems to have
            // come with the Esc: it waits for the next look.
            if (code == escape) break;
        }
        if (stop_signal()) return {{}, true};
        if (!typed.keys.empty()) return typed;
    }
}
