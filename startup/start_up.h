// What the program does once, when it is started from the DOS command line.
#pragma once

// Prints the sign-on, takes the help directory from the one argument and
// hands over to installation, or to the copy already resident, or removes
// that copy for /U. Returns the exit status only when this process does not
// stay resident: 0 for /? (which gets a short help behind it), for a copy
// resident given the folder, for a removal and for a copy moved into upper
// memory, 1 for everything else.
int start_up(int argument_count, char* arguments[]);
