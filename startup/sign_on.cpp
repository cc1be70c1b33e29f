// Sign-on and usage texts and the teletype printing of start-up's texts.
#include "startup/sign_on.h"

#include "screen/screen.h"
#include "startup/transient.h"
#include "startup/version.h"

transient_text const char sign_on_text_2[] = "\r\n" TOPICPOP_VERSION "\r\n\nPop up with ^? (Ctrl?).\r\n\n";

transient_text const char usage_text[] = "\r\n\nUsage:    TOPICPOP <help_path>\r\n\n";

transient_code void tty_string(const char* text) {
    while (*text) tty_char(*text++);
}
