// The Markdown that a help library is written in, read as a document: its
// headings of every level as an outline of sections, and in each section's
// text paragraphs, lists, block quotes, fenced and indented code, <pre>,
// pipe tables and --- page breaks. tools/builder/outline.h fits the outline
// to TOPICPOP's menus.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/inline_marks.h"
#include "tools/builder/source_text.h"

enum class block_kind { paragraph, heading, list_item, code, table, page_break, quote };
enum class column_align { left, centre, right };

struct block {
    block_kind kind = block_kind::paragraph;
    source_position at;
    bool spaced = true;  // a blank line parts it from the block before
    // paragraph, heading, list_item: pieces parted by hard line breaks;
    // quote: one a line, each as deep as its depth says
    std::vector<marked_text> pieces;
    std::vector<int> depths;
    // list_item: the mark as written and where it stands in the output;
    // a later paragraph of the same item has no mark and hangs at indent.
    marked_text mark;
    int indent = 0;
    bool continues_list = false;  // list_item: not the list's first, so one block with those before
    bool leads_child = false;     // in front of the first item nested under its item

    // code: its lines as written; table: the cells of each row, the head first
    std::vector<marked_text> code_lines;
    std::vector<std::vector<marked_text>> rows;
    std::vector<column_align> align;
};

// A heading and what lies under it up to the next heading of its level or
// a higher one: its own text first, then the sections below it.
struct section {
    int level = 0;      // 1 to 6 as written, 0 for the document itself
    std::string label;  // the heading's text, in the PC's characters
    std::vector<source_position> label_from;  // the place of each of its bytes
    source_position at;
    std::string given_name;  // from {#name}, or empty
    source_position name_at;
    block heading;           // the heading as a line of a page
    std::vector<block> text;
    std::vector<section> sections;
};

// The document is the section of level 0: the text before its first
// heading, and its sections.
section read_markdown(const std::vector<source_line>& lines, diagnostics& out);
