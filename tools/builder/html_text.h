// HTML in Markdown, read as a reader shows it: comments left out, tags
// dropped and the text inside them kept, an image's description kept.
// Only what is unmistakably HTML counts: an element of HTML's own by name,
// so that <Enter> or <filename> stays text.
#pragma once

#include <string>
#include <string_view>

struct html_tag {
    size_t end = 0;        // one past its >, or 0 where none is
    std::string name;      // in lower case; "!--" for a comment
    bool closing = false;  // </name>
    bool lower_case = true;     // as HTML is written, not a key's name such as <Del> or <B>
    bool has_attributes = false;
    bool breaks_line = false;   // <br>, or a tag that begins or ends a block of text
    size_t description_start = 0, description_length = 0;  // an <img>'s alt, where it stands in s
};

// The tag or comment that begins at s[i], a '<'; end is 0 when there is none.
html_tag html_tag_at(std::string_view s, size_t i);

// Whether a line that begins with this opens an HTML block: a comment, or
// a tag of an element that makes a block (<div>, <details>, <p>, <pre>,
// <table>...), or one tag alone on its line. kept_lines: <pre>, whose
// lines stay line for line. The block ends with a blank line, or for a
// comment and <pre> with the line that closes them, found by html_block_ends.
bool opens_html_block(std::string_view line, bool alone_may_open, bool& kept_lines, bool& comment);
bool html_block_ends(std::string_view line, bool kept_lines, bool comment);
