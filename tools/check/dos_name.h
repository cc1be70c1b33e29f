// DOS's own rule for a file name: eight characters, a dot and three more.
#pragma once

#include <string_view>

// A name DOS finds as written: one to eight name characters, optionally a
// dot and one to three more, none of them a character DOS refuses in names.
// Backslashes separate folders, each named by the same rule.
bool is_dos_name(std::string_view name);
