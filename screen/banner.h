// The banner that every window shows on its bottom border; the sign-on
// prints the same text as its first line.
#pragma once

constexpr int product_banner_length = 50;

// CR, LF, then the banner: the first line of the sign-on.
extern const char sign_on_text_1[];
// The same 50 characters, from one blank to the other, for the windows.
extern const char* const product_banner;
