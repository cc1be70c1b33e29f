// Sign-on and usage texts and the teletype printing of start-up's texts.
#include "startup/sign_on.h"

#include "screen/screen.h"
#include "startup/transient.h"
#include "startup/version.h"

transient_text const char sign_on_text_2[] = "\r\n" TOPICPOP_VERSION "\r\n\nPop up with ^? (Ctrl?).\r\n\n";

transient_text const char usage_text[] = "\r\n\nUsage:    TOPICPOP [/L] <help_path> | /U\r\n\n";

// Behind the usage for /?: with the sign-on, one screen, a line left for the
// command above and one for the prompt below.
transient_text const char usage_details[] =
    "<help_path> is the help library's folder, which holds mainhelp.mnu, the main\r\n"
    "menu, and the files the menus name. /L keeps it out of upper memory.\r\n"
    "\n"
    "Ctrl+/ pops up the window over whatever program runs. Keys in it:\r\n"
    "  F1..F5, 1..5  choose that topic; on a page, back to the home menu\r\n"
    "  PgDn, PgUp    next and previous page\r\n"
    "  Home          the home menu      Ctrl+Home  make this menu the home menu\r\n"
    "  Left          the main menu      Right      the menu last chosen from\r\n"
    "  Esc           close the window\r\n"
    "\n"
    "Started again, the copy in memory reads the new folder; /U removes it.\r\n"
    "Start it from AUTOEXEC.BAT, for example:\r\n"
    "  C:\\TOPICPOP\\BIN\\TOPICPOP C:\\TOPICPOP\\HELP\r\n";

transient_code void tty_string(const char* text) {
    while (*text) tty_char(*text++);
}

transient_code void tty_hex(uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) tty_char(hex_digit((value >> shift) & 0xF));
}
