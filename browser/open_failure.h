// The report of a help file that cannot be opened, and the way back to the
// top of the browser.
#pragma once

// A saved point of control for __builtin_setjmp / __builtin_longjmp, set by
// the browser at the start of every pop-up.
using recovery_point_buffer = void* [5];
extern recovery_point_buffer recovery_point;

// Shows the error box with help_path, waits for a key, closes the window
// and transfers to recovery_point.
[[noreturn]] void report_open_failure();
