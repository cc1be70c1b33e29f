// Text broken into lines at blanks, for help texts and messages that must
// fit a width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A word longer than the width is cut where the width ends.
std::vector<std::string> wrap_words(std::string_view text, size_t width);
