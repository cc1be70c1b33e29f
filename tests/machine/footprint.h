// What TOPICPOP needs of the memory it keeps resident: every byte the
// resident program uses inside the block, start-up's own part outside it.
#pragma once

#include <string>
#include <vector>

#include "tests/machine/symbols.h"

// The sections that start-up runs from and uses, behind the kept block, are
// named from this.
inline constexpr const char* transient_section = ".transient";
// Runs at 100h, where DOS loads it, before the resident image is moved over
// it: it needs no room of its own.
inline constexpr const char* loader_section = ".loader";
// What DOS still reads of the program segment prefix once the program is
// resident; the resident image lies above it.
inline constexpr uint32_t psp_part_dos_reads = 0x5C;

// Everything wrong with keeping `kept_paragraphs` (counted from the program
// segment prefix, offset 0) of this image when the pop-ups' stack starts at
// `resident_stack`: a resident section, or the stack the pop-up can use,
// reaching the end of the block; start-up's part inside it or past where
// DOS's own stack lies. Empty when nothing is.
std::vector<std::string> footprint_faults(const symbol_table& image, uint32_t kept_paragraphs,
                                          uint16_t resident_stack);
