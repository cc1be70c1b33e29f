// HTML in Markdown, read as a reader shows it: comments left out, tags
// dropped and the text inside them kept, an image's description kept.
// Only what is unmistakably HTML counts: an element of HTML's own by name,
// so that <Enter> or <filename> stays text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct html_tag {
    size_t end = 0;        // one past its >, or 0 where none is
    std::string name;      // in lower case; "!--" for a comment
    bool closing = false;  // </name>
    bool lower_case = true;     // as HTML is written, not a key's name such as <Del> or <B>
    bool has_attributes = false;
    bool breaks_line = false;   // <br>, or a tag that begins or ends a block of text
    size_t description_start = 0, description_length = 0;  // an <img>'s alt, where it stands in s
};

// The tags and comments of one text, found in time linear in its length
// however many begin in it and end nowhere: where each would end is looked
// up, not searched for.
class html_tags {
public:
    explicit html_tags(std::string_view text);
    // The tag or comment that begins at the text's byte i, a '<', and ends
    // before end; end is 0 when there is none. shape_only: whether it is
    // one, its description not looked for.
    html_tag at(size_t i, size_t end, bool shape_only = false) const;

private:
    std::string_view s;
    std::vector<size_t> comment_close;  // where the next --> begins, from each byte
    std::vector<size_t> tag_close;      // the > that ends attributes read from each byte, quotes passed over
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
