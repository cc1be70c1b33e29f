// The Markdown that a help library is written in: # for the main menu's
// title, ## for its topics, ### for the topics of a topic's own menu, and
// in a topic's text paragraphs, lists, #### headings, fenced and indented
// code, pipe tables and --- page breaks.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/inline_marks.h"
#include "tools/builder/source_text.h"

enum class block_kind { paragraph, heading, list_item, code, table, page_break };
enum class column_align { left, centre, right };

struct block {
    block_kind kind = block_kind::paragraph;
    source_position at;
    bool spaced = true;  // a blank line parts it from the block before
    // paragraph, heading, list_item: pieces parted by hard line breaks
    std::vector<marked_text> pieces;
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

struct topic {
    std::string label;  // the heading's text, in the PC's characters
    std::vector<source_position> label_from;  // the place of each of its bytes
    source_position at;
    std::string given_name;  // from {#name}, or empty
    source_position name_at;
    std::string file_name;      // the name it is written under
    std::vector<block> text;    // a page's text
    std::vector<topic> topics;  // ### under a ##: the topic is a menu
    bool is_menu() const { return !topics.empty(); }
};

struct library_source {
    std::string title;  // the # heading, or empty
    std::vector<source_position> title_from;
    source_position title_at{1, 1};
    std::vector<topic> topics;
};

library_source read_markdown(const std::vector<source_line>& lines, diagnostics& out);
