// The signals that end the previewer: the handler only notes which came,
// and the loops that wait look at it, so the terminal is given back by
// ordinary code.
#pragma once

// For SIGTERM, SIGHUP, SIGINT and SIGQUIT; a wait they interrupt ends
// early (no restart), so the note is seen at once.
void catch_stop_signals();
// The signal that came; 0 while none has.
int stop_signal();
