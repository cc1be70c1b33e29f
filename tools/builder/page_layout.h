// A topic's text as the lines of a page file: paragraphs and list items
// wrapped to the page's width, code and tables line for line.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/markdown.h"

struct page_line {
    std::string text;  // at most a page line's width, in the PC's characters
    source_position at;
    std::vector<source_position> from;  // each byte's place in the source; none where the layout adds it
};

// A block's lines, and how it joins the one before it.
struct laid_block {
    std::vector<page_line> lines;
    source_position at;
    bool spaced = true;           // a blank line in front of it
    bool keep_with_next = false;  // a heading or a lead-in ending in a colon: on a page with what follows
    bool continues = false;       // one block with the one before, as a list's items are
    bool stays_with_next = false; // its last line on the page of the next one's first, as a parent item's
    int lead_blanks = 0;          // code's blank lines in front of its lines, left out where a page begins
    bool page_break = false;      // --- : no lines, the next block starts a page
};

// Text lines that TOPICPOP would take for a page break are errors in out;
// what the page's width made the layout change, a word broken, a code line
// wrapped, a table's cells wrapped, a warning.
std::vector<laid_block> lay_out_text(const std::vector<block>& text, diagnostics& out);

// A page break with no text of the topic on one side of it starts no
// page: a warning in out.
void warn_outer_breaks(const std::vector<laid_block>& topic_text, diagnostics& out);
