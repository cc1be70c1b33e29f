// Usage text and the teletype printing of start-up's texts.
#include "startup/sign_on.h"

#include "screen/screen.h"

const char usage_text[] = "\r\n\nUsage:    TOPICPOP <help_path>\r\n\n";

void tty_string(const char* text) {
    while (*text) tty_char(*text++);
}
