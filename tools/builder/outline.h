// A document's outline fitted to TOPICPOP's menus: a main menu of five
// topics, menus of five page files chosen from it, five pages a file.
// The document's own heading levels are mapped onto that shape; text
// before a level's first heading is a page of its own; a topic longer than
// five pages goes on in further page files; more topics than a menu holds
// are grouped into menus; a document too big for all of it is one error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/markdown.h"
#include "tools/builder/paging.h"

// A topic of a menu: a page file, or a menu of page files.
struct topic {
    std::string label;  // as the menu shows it, in the PC's characters
    std::vector<source_position> label_from;  // the place of each of its bytes; none for the builder's own
    source_position at;
    std::string given_name;  // from {#name}, or empty
    source_position name_at;
    std::string file_name;      // the name it is written under
    paged_file paged;           // a page file's lines, as TOPICPOP pages them
    std::vector<topic> topics;  // a menu's
    bool is_menu() const { return !topics.empty(); }
};

struct library_source {
    std::string title;  // the main menu's, or empty
    std::vector<source_position> title_from;
    source_position title_at{1, 1};
    std::vector<topic> topics;
    std::string grouping;  // how the topics were grouped into menus, for the summary; empty when they were not
};

// Pages laid-out text as one page file with TOPICPOP's own page reader.
using page_text = std::function<paged_file(const std::vector<laid_block>&)>;

// False, with problem set, when a page file could not be written.
bool fit_outline(const section& document, const page_text& page, library_source& library, diagnostics& out,
                 std::string& problem);
