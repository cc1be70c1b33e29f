// What a tool prints on its standard output, written so that a failed
// write (a full disk, a closed output) ends the tool with an error
// instead of passing for done.
#pragma once

#include <string_view>

// From here on std::cout writes to the standard output through a buffer
// that keeps the first failure's reason.
void watch_standard_output();

// The exit status once everything is printed: status, or 1 with a message
// on standard error when anything printed could not be written.
int standard_output_status(int status, std::string_view tool);
