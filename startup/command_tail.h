// The DOS command tail split into arguments as the C runtimes of DOS split it.
#pragma once

#include <cstdint>

constexpr int most_arguments = 16;

// Splits the tail in place at blanks and tabs; double quotes group, so ""
// is one empty argument. arguments[0] is the program name that DOS does not
// give; the result is the count, the name included.
int split_command_tail(char* tail, uint8_t length, char* program_name, char* arguments[most_arguments + 1]);
