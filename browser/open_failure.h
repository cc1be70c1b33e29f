// The report of a help file that cannot be opened, and the way back to the
// top of the browser.
#pragma once

#include "helpfiles/open_failure.h"

// A saved point of control for __builtin_setjmp / __builtin_longjmp, set by
// the browser at the start of every pop-up.
using recovery_point_buffer = void* [5];
extern recovery_point_buffer recovery_point;

// The error box's last line, where it asks for the key that closes it.
constexpr int strike_key_row = 13, strike_key_column = 17;
constexpr char strike_any_key[] = "Strike any key to continue.";
