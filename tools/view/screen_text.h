// The model's text screen as UTF-8 text, each character as its IBM PC glyph.
#pragma once

#include <string>

// One row, trailing blanks dropped.
std::string screen_row_text(int row);
// All 25 rows, one line each.
std::string screen_text();
