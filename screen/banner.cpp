// The banner text, kept once for the sign-on and the windows.
#include "screen/banner.h"

constexpr char sign_on_text_1[] = "\r\n TopicPop, pop-up help for whatever program runs. ";
static_assert(sizeof sign_on_text_1 - 1 == 2 + product_banner_length);

const char* const product_banner = sign_on_text_1 + 2;
