// Sign-on and usage texts.
#include "startup/sign_on.h"

#include "screen/screen.h"

constexpr char sign_on_text_1[] = "\r\n TopicPop, pop-up help for whatever program runs. ";
static_assert(sizeof sign_on_text_1 - 1 == 2 + product_banner_length);

const char* const product_banner = sign_on_text_1 + 2;
const char usage_text[] = "\r\n\nUsage:    TOPICPOP <help_path>\r\n\n";

void tty_string(const char* text) {
    while (*text) tty_char(*text++);
}
