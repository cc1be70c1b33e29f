// The second sign-on text (the first is the banner's), the usage text, what
// follows it when /? asks for it, and the teletype printing of start-up's
// texts.
#pragma once

#include <cstdint>

extern const char sign_on_text_2[];
extern const char usage_text[];
extern const char usage_details[];

// Each character in turn through the BIOS teletype, up to the NUL.
void tty_string(const char* text);
// Four hexadecimal digits, capitals, through the teletype.
void tty_hex(uint16_t value);
// One of them, for digit 0 to 15.
constexpr char hex_digit(unsigned digit) { return char(digit < 10 ? '0' + digit : 'A' - 10 + digit); }
