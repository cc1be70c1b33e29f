// The texts that start-up prints, and the banner that every window shows.
#pragma once

constexpr int product_banner_length = 50;

// CR, LF, then the banner: the first line of the sign-on.
extern const char sign_on_text_1[];
// The same 50 characters, from one blank to the other, for the windows.
extern const char* const product_banner;
extern const char usage_text[];

// Each character in turn through the BIOS teletype, up to the NUL.
void tty_string(const char* text);
