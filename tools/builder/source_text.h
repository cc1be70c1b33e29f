// The Markdown source as TOPICPOP's characters: UTF-8 turned into the IBM
// PC set line by line, tabs expanded as TOPICPOP expands them, and where in
// the source each byte came from.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"

// Stands for a non-breaking space until the text is wrapped; written as a
// blank. It is the PC's own glyph for one.
constexpr char unbreakable_space = '\xFF';

struct source_line {
    int number = 0;
    std::string text;          // IBM PC characters, no tabs, no line end
    std::vector<int> columns;  // the source column of each byte, and one past the end
    std::u32string typed;      // the characters as typed, column by column from 1

    source_position at(size_t byte) const { return {number, columns[std::min(byte, text.size())]}; }
};

// Characters that the PC set lacks are errors in out, with their place; a
// source that is UTF-16, in a DOS code page, or whose lines end in CR
// alone, is one error and no lines. A character given in ASCII is recorded
// in out's changes.
std::vector<source_line> read_source(const std::string& utf8, diagnostics& out);

// A character as the PC's bytes: itself, a typographic form spelt in ASCII
// (a dash, a quote), or a plain form (a warning, once a character); false,
// with an error in out at at, for one that has no form TOPICPOP shows.
bool pc_character(char32_t c, source_position at, diagnostics& out, std::string& bytes);
