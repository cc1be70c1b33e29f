// The previewer's terminal through ncurses.
#include "tools/view/terminal.h"

#include <curses.h>
// A curses macro that would rename the PC model's scroll routine.
#undef scroll
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/model/host_pc.h"
#include "tools/common/cp437.h"

namespace {

constexpr int needed_rows = screen_rows + 1;  // and the key line
constexpr int needed_columns = screen_columns;
constexpr int escape_delay_ms = 25;           // Esc alone, not the start of a sequence
constexpr int control_c = 3;
constexpr int control_slash = 0x1F;           // what terminals send for Ctrl+/
constexpr char xterm_ctrl_home[] = "\033[1;5H";
constexpr int private_ctrl_home_code = KEY_MAX + 1;

constexpr char window_keys[] =
    " F1-F5 or 1-5, PgUp, PgDn, Home, Left, Right, Ctrl+Home (or H), Esc   q quits";
constexpr char closed_keys[] = " The window is closed: Ctrl+/ (or p) pops it up again, Esc or q quits";
static_assert(sizeof window_keys - 1 <= needed_columns && sizeof closed_keys - 1 <= needed_columns);

bool is_open = false;
int ctrl_home_code = -1;  // the terminal's own key code, where it has one
std::map<int, short> pairs;

// The PC's colour numbers (blue is 1) in the terminal's order (red is 1).
short terminal_colour(int pc_colour) {
    static const short order[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    short colour = order[pc_colour & 7];
    return (pc_colour & 8) && COLORS >= 16 ? short(colour + 8) : colour;
}

// Bright foregrounds as bold where the terminal has eight colours; bit 7
// blinks, as on a PC's text screen.
attr_t cell_attributes(uint8_t attribute, short& pair) {
    int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    attr_t extra = (attribute & 0x80) ? A_BLINK : A_NORMAL;
    if ((foreground & 8) && COLORS < 16) extra |= A_BOLD;
    pair = 0;
    if (has_colors()) {
        int key = foreground << 4 | background;
        auto found = pairs.find(key);
        if (found != pairs.end()) {
            pair = found->second;
        } else if (int(pairs.size()) + 1 < COLOR_PAIRS) {
            pair = short(pairs.size() + 1);
            init_pair(pair, terminal_colour(foreground), terminal_colour(background));
            pairs[key] = pair;
        }
    }
    return extra;
}

void draw_model_screen() {
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            short pair = 0;
            attr_t attributes = cell_attributes(host_pc.attr_at(row, column), pair);
            wchar_t glyph[2] = {wchar_t(cp437_glyph(host_pc.char_at(row, column))), 0};
            cchar_t cell;
            setcchar(&cell, glyph, attributes, pair, nullptr);
            mvadd_wch(row, column, &cell);
        }
}

void draw(bool window_up) {
    erase();
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    if (rows < needed_rows || columns < needed_columns) {
        curs_set(0);
        mvprintw(0, 0, "topicpop-view needs a terminal of at least %dx%d; this one is %dx%d.", needed_columns,
                 needed_rows, columns, rows);
        mvprintw(2, 0, "Make it larger, or press q to quit.");
        refresh();
        return;
    }
    draw_model_screen();
    attron(A_REVERSE);
    mvaddstr(screen_rows, 0, window_up ? window_keys : closed_keys);
    for (int column = getcurx(stdscr); column < needed_columns; ++column) addch(' ');
    attroff(A_REVERSE);
    // The PC's cursor where the prompt has it; hidden while TOPICPOP hides it.
    bool cursor_shown = !window_up && !(host_pc.cursor_shape & 0x2000);
    curs_set(cursor_shown ? 1 : 0);
    move(cursor_shown ? host_pc.cursor_row() : screen_rows, cursor_shown ? host_pc.cursor_column() : 0);
    refresh();
}

const help_key* named(const char* name) { return find_key(name); }

// The key TOPICPOP gets for a terminal key; nullptr for a key that means nothing.
const help_key* translate(int code, bool window_up) {
    if (code >= KEY_F(1) && code <= KEY_F(5)) {
        char name[3] = {'F', char('1' + code - KEY_F(1)), 0};
        return named(name);
    }
    if (code >= '1' && code <= '5') {
        char name[2] = {char(code), 0};
        return named(name);
    }
    if (code == ctrl_home_code || code == 'H') return named("Ctrl+Home");
    switch (code) {
    case KEY_PPAGE: return named("PgUp");
    case KEY_NPAGE: return named("PgDn");
    case KEY_HOME: return named("Home");
    case KEY_LEFT: return named("Left");
    case KEY_RIGHT: return named("Right");
    case 27: return named("Esc");
    case control_slash:
    case 'p': return window_up ? nullptr : named("Ctrl+/");
    }
    return nullptr;
}

}  // namespace

bool open_terminal() {
    std::setlocale(LC_ALL, "");
    // The glyphs go out as UTF-8 whatever the locale says.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "topicpop-view: not a terminal; --dump prints the screen instead\n");
        return false;
    }
    set_escdelay(escape_delay_ms);
    if (!initscr()) return false;
    is_open = true;
    raw();  // Ctrl+C comes as a key, so quitting always goes through close_terminal
    noecho();
    keypad(stdscr, TRUE);
    if (has_colors()) start_color();
    // Terminals that send xterm's Ctrl+Home without saying so in their
    // description would otherwise deliver it as Esc and five characters.
    const char* sequence = tigetstr("kHOM5");
    if (!sequence || sequence == (char*)-1 || key_defined(sequence) <= 0) sequence = xterm_ctrl_home;
    ctrl_home_code = key_defined(sequence);
    if (ctrl_home_code <= 0) {
        ctrl_home_code = private_ctrl_home_code;
        define_key(sequence, ctrl_home_code);
    }
    return true;
}

void close_terminal() {
    if (!is_open) return;
    is_open = false;
    endwin();
}

const help_key* wait_terminal_key(bool window_up) {
    for (;;) {
        draw(window_up);
        int code = getch();
        if (code == 'q' || code == 'Q' || code == control_c || code == ERR) return nullptr;
        if (code == 27 && !window_up) return nullptr;
        if (const help_key* key = translate(code, window_up)) return key;
    }
}
