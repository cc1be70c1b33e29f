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
#include "tools/builder/source_text.h"

// What the library shows, each byte with its place: the menus' title and
// topic texts, and the lines of every page file.
std::vector<marked_text> shown_text(const library_source& library);

void audit_text(const std::vector<source_line>& source, const std::vector<marked_text>& shown, diagnostics& out);
