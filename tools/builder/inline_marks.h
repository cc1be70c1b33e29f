// Inline Markdown: code spans, links, HTML's tags, entities and struck-out
// text lose their marks and keep their text, each byte with its place in
// the source; a link's address that leads out of the document is shown
// behind its text. Only what no DOS text
// could mean is a mark: * and _ are never marks (emphasis stays as typed,
// the plain-text way, as TOPICPOP shows none), and a backslash goes only
// where it keeps a mark from being one and stands behind no character of a
// word. What goes is recorded in out's changes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/diagnostics.h"
#include "tools/builder/html_text.h"

// Text after the inline marks are gone: each byte with its place.
struct marked_text {
    std::string bytes;
    std::vector<source_position> at;

    void add(char c, source_position where) { bytes += c, at.push_back(where); }
    // Bytes all from one place, or none for the builder's own.
    void add(std::string_view more, source_position where = {}) {
        bytes += more;
        at.insert(at.end(), more.size(), where);
    }
    void add(const marked_text& more) {
        bytes += more.bytes;
        at.insert(at.end(), more.at.begin(), more.at.end());
    }
};

// Link definitions, [label]: address, by their label in lower case.
using link_definitions = std::map<std::string, std::string>;

// A line break that the text asks for, <br>: the caller parts the text there.
constexpr char line_break = '\n';

// The address of a link that leads out of the document, http:// or
// mailto:, which a DOS user may still type; others lead nowhere on DOS.
bool is_absolute_address(std::string_view address);

// A definition's label as the links that name it are matched: in lower
// case, runs of blanks as one.
std::string definition_label(std::string_view label);

// Code in text: a run of backticks behind a blank, a [, < or " or
// nothing, and the next run as long that no character of a word follows.
// One rule for the inline reading and for a table's row, whose pipes
// inside code part no cells.
struct code_span {
    size_t open, length, close;  // where the runs start, and their length
};
std::vector<code_span> code_spans(const std::string& text);

// The HTML tag or comment at raw's byte i left out as readers leave it:
// its bytes recorded as taken off, an image's description added to kept,
// each kind of tag told once.
void leave_out_html(const html_tag& tag, const marked_text& raw, size_t i, diagnostics& out, marked_text& kept);

// raw: a paragraph's, cell's or heading's text as written, its lines joined.
// starts_lines: raw is a paragraph's or list item's, whose lines' first
// characters may begin a block (#, -, >, 1.). links: the document's link
// definitions, which [text][label] and [label] name.
marked_text inline_text(const marked_text& raw, diagnostics& out, bool starts_lines = false,
                        const link_definitions* links = nullptr);
