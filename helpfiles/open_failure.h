// The one report the help files make: a file that cannot be opened. The
// browser owns the error box and the way back; the readers only call it.
#pragma once

// Shows the error box with help_path, waits for a key, closes the window
// and goes back to the top of the browser.
[[noreturn]] void report_open_failure();
