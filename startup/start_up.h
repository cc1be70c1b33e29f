// What the program does once, when it is started from the DOS command line.
#pragma once

// Prints the sign-on, takes the help directory from the one argument and
// hands over to installation. Returns the exit status only when it does
// not stay resident: after the usage text, 0 for /? (which gets a short
// help behind it) and 1 otherwise.
int start_up(int argument_count, char* arguments[]);
