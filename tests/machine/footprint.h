// What TOPICPOP needs of the memory it keeps resident: every byte the
// resident program uses inside the block, start-up's own part outside it.
#pragma once

#include <string>
#include <vector>

#include "tests/machine/symbols.h"

// The section that start-up runs from, behind the kept block.
inline constexpr const char* transient_section = ".transient";

// Everything wrong with keeping `kept_paragraphs` (counted from the program
// segment prefix, offset 0) of this image when the pop-ups' stack starts at
// `resident_stack`: a resident section, or the stack the pop-up can use,
// reaching the end of the block; start-up's part inside it or past where
// DOS's own stack lies. Empty when nothing is.
std::vector<std::string> footprint_faults(const symbol_table& image, uint32_t kept_paragraphs,
                                          uint16_t resident_stack);
