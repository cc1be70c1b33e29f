// Usage text and the teletype printing of start-up's texts.
#include "startup/sign_on.h"

#include "screen/screen.h"
#include "startup/transient.h"

transient_text const char usage_text[] = "\r\n\nUsage:    TOPICPOP <help_path>\r\n\n";

transient_code void tty_string(const char* text) {
    while (*text) tty_char(*text++);
}
