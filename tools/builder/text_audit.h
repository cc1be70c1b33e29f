// The builder's check of itself: every character of the source reaches a
// page or a menu as typed, or a rule of text_changes.h took it off or
// changed it and said so where it did. Any other is a fault of the builder,
// an error at its line and column, so that a character is never lost
// unseen. Blanks are layout (wrapping, alignment, indentation) and are not
// held to it. A build runs the audit whenever it found no errors before,
// as only such a build writes.
#pragma once

#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/inline_marks.h"
#include "tools/builder/markdown.h"
#include "tools/builder/outline.h"
#include "tools/builder/page_layout.h"
#include "tools/builder/source_text.h"

// What the menus show of the library's headings: its title and the topics'
// texts, each byte with its place.
void add_menu_text(const library_source& library, std::vector<marked_text>& shown);
// What a page file shows: the lines of its blocks.
void add_page_text(const std::vector<laid_block>& blocks, std::vector<marked_text>& shown);

void audit_text(const std::vector<source_line>& source, const std::vector<marked_text>& shown, diagnostics& out);
