// Host names as the tools print them: a control character as its C escape
// ("\n", "\x1b"), so that a name with a line end in it stays on its line.
#pragma once

#include <string>

std::string printable(const std::string& name);
