// Inline Markdown: backslash escapes, code spans, emphasis and links lose
// their marks and keep their text, each byte with its place in the source.
#pragma once

#include <string>
#include <vector>

#include "tools/build/diagnostics.h"

// Text after the inline marks are gone: each byte with its place.
struct marked_text {
    std::string bytes;
    std::vector<source_position> at;

    void add(char c, source_position where) { bytes += c, at.push_back(where); }
};

// raw: a paragraph's, cell's or heading's text as written, its lines joined.
marked_text inline_text(const marked_text& raw);
