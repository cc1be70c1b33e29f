// HTML in Markdown, read as a reader shows it.
#include "tools/builder/html_text.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "tools/check/folder_files.h"

namespace {

// Elements that make a block of their own: a line that begins with one
// opens an HTML block, and the tag parts the text as a line end does.
constexpr std::string_view block_elements[] = {
    "address", "article", "aside",   "blockquote", "body",    "caption", "center",  "dd",      "details",
    "dialog",  "dir",     "div",     "dl",         "dt",      "fieldset", "figcaption", "figure", "footer",
    "form",    "h1",      "h2",      "h3",         "h4",      "h5",      "h6",      "head",    "header",
    "hr",      "html",    "legend",  "li",         "main",    "menu",    "nav",     "ol",      "p",
    "pre",     "section", "summary", "table",      "tbody",   "td",      "tfoot",   "th",      "thead",
    "title",   "tr",      "ul"};

// The others a document may hold, which stay inside a line of text.
constexpr std::string_view text_elements[] = {
    "a",    "abbr", "b",    "bdi",  "bdo",    "big",  "br",     "cite",   "code",   "del",  "dfn",
    "em",   "font", "i",    "img",  "input",  "ins",  "kbd",    "mark",   "picture", "q",   "s",
    "samp", "small", "source", "span", "strike", "strong", "sub", "sup",  "time",   "tt",   "u",
    "var",  "wbr",  "video", "audio", "script", "style", "textarea", "colgroup", "col", "iframe"};

// Compares exact bytes, so the name has to be in lower case already, as at and opens_html_block
// pass it.
bool listed(std::string_view name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// The hyphen counts, so that alt is not found at the end of data-alt. The cast is needed because
// isalnum is undefined for negative values, which bytes from 0x80 up can be as char.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// Where the value of attribute name stands among attributes, and its
// length; a length of 0 for none.
std::pair<size_t, size_t> attribute(std::string_view attributes, std::string_view name) {
    // The search runs in a lower-case copy but its offsets are used on attributes, so lower must
    // keep the length. In ( alt="A b") with its leading blank, the name is at 1 and the quote at
    // 5, which gives {6, 3}.
    std::string low = lower(attributes);
    for (size_t at = low.find(name); at != std::string::npos; at = low.find(name, at + 1)) {
        bool starts = at == 0 || !is_name_char(low[at - 1]);
        size_t k = at + name.size();
        while (k < low.size() && low[k] == ' ') ++k;
        // A name without its = is passed over, and the search goes on behind it.
        if (!starts || k >= low.size() || low[k] != '=') continue;
        ++k;
        while (k < low.size() && low[k] == ' ') ++k;
        if (k >= low.size()) return {0, 0};
        char quote = low[k];
        if (quote == '"' || quote == '\'') {
            size_t close = attributes.find(quote, k + 1);
            return {k + 1, (close == std::string::npos ? attributes.size() : close) - k - 1};
        }
        // An unquoted value ends at a slash too, so that the one in <img alt=Logo/> stays out of
        // it.
        size_t end = k;
        while (end < attributes.size() && attributes[end] != ' ' && attributes[end] != '/') ++end;
        return {k, end - k};
    }
    return {0, 0};
}

}  // namespace

// The tables have one entry more than the text has bytes, so that k + 1 and a lookup at the very
// end stay in range and find npos. s is only a view: the text must outlive this object.
html_tags::html_tags(std::string_view text) : s(text), comment_close(text.size() + 1, std::string::npos),
                                                tag_close(text.size() + 1, std::string::npos) {
    std::vector<size_t> next_double(s.size() + 1, std::string::npos), next_single(s.size() + 1, std::string::npos);
    // Runs backwards, because an entry is filled from those behind it.
    for (size_t k = s.size(); k-- > 0;) {
        next_double[k] = s[k] == '"' ? k : next_double[k + 1];
        next_single[k] = s[k] == '\'' ? k : next_single[k + 1];
        comment_close[k] = s.substr(k, 3) == "-->" ? k : comment_close[k + 1];
        // Attributes run to the >, quoted values may hold one.
        if (s[k] == '>') {
            tag_close[k] = k;
        } else if ((s[k] == '"' || s[k] == '\'') && k > 0 && s[k - 1] == '=') {
            // Only a quote right behind an = opens a value, so an apostrophe elsewhere hides no >.
            // In a="x>y"> the quote at 2 closes at 6, so its entry is taken from 7, the last >,
            // while the entry at 3, inside the value, is 4. An unclosed quote leaves npos.
            size_t quote_end = (s[k] == '"' ? next_double : next_single)[k + 1];
            tag_close[k] = quote_end == std::string::npos ? quote_end : tag_close[quote_end + 1];
        } else {
            tag_close[k] = tag_close[k + 1];
        }
    }
}

html_tag html_tags::at(size_t i, size_t end, bool shape_only) const {
    html_tag tag;
    // The tables cover the whole text, but end may come sooner, so what they give is checked
    // against t.size() below.
    std::string_view t = s.substr(0, end);
    if (i >= t.size() || t[i] != '<') return tag;
    if (t.substr(i).starts_with("<!--")) {
        // Looks from behind the <!--, so that its own dashes are not taken for those of a -->:
        // <!--> alone is no comment.
        size_t close = i + 4 < comment_close.size() ? comment_close[i + 4] : std::string::npos;
        if (close == std::string::npos || close + 3 > t.size()) return tag;
        tag.name = "!--";
        tag.end = close + 3;
        return tag;
    }
    size_t k = i + 1;
    if (k < t.size() && t[k] == '/') tag.closing = true, ++k;
    size_t name_start = k;
    if (k >= t.size() || !std::isalpha(static_cast<unsigned char>(t[k]))) return tag;
    while (k < t.size() && is_name_char(t[k])) ++k;
    std::string_view written = t.substr(name_start, k - name_start);
    tag.name = lower(written);
    // Gives back an empty tag, name and all: opens_html_block takes an empty name to mean that no
    // whole tag stands here.
    if (!listed(tag.name, block_elements) && !listed(tag.name, text_elements)) return {};
    tag.lower_case = written == tag.name;
    size_t attributes_start = k;
    k = tag_close[k];
    if (k >= t.size()) return {};
    std::string_view attributes = t.substr(attributes_start, k - attributes_start);
    // <b> must be followed by > or a blank: <br/> and <a href=...> are tags, <abc> is not.
    if (!attributes.empty() && attributes.front() != ' ' && attributes != "/") return {};
    // A closing tag may hold blanks before its > and nothing else.
    if (tag.closing && attributes.find_first_not_of(' ') != std::string_view::npos) return {};
    // Blanks and the slash of <br /> are no attributes. The inline reader relies on this when it
    // keeps a bare <B> as a key's name.
    tag.has_attributes = attributes.find_first_not_of(" /") != std::string_view::npos;
    tag.end = k + 1;
    // Cells stay on the line of their row; the tr around them breaks it.
    tag.breaks_line = tag.name == "br" || (listed(tag.name, block_elements) && tag.name != "td" && tag.name != "th");
    // The offsets are turned into places in the whole text, where leave_out_html copies the
    // description from. In <img alt="A b"> at 0 the attributes start at 4, so the description
    // starts at 10. Without an alt the length is 0 and nothing is copied.
    if (tag.name == "img" && !shape_only) {
        auto [start, length] = attribute(attributes, "alt");
        tag.description_start = attributes_start + start;
        tag.description_length = length;
    }
    return tag;
}

// Builds the tables for all of s at each call; to look at many places in one text, keep one
// html_tags instead.
html_tag html_tag_at(std::string_view s, size_t i) { return html_tags(s).at(i, s.size()); }

bool opens_html_block(std::string_view line, bool alone_may_open, bool& kept_lines, bool& comment) {
    size_t i = 0;
    while (i < line.size() && i < 4 && line[i] == ' ') ++i;
    // Up to three blanks may stand in front. On this return kept_lines and comment are left as
    // they were, so they mean something only when the result is true.
    if (i > 3 || i >= line.size() || line[i] != '<') return false;
    kept_lines = comment = false;
    if (line.substr(i).starts_with("<!--")) return comment = true;
    html_tag tag = html_tag_at(line, i);
    std::string name = tag.name;
    if (name.empty()) {
        // <pre> may run over several lines before its >.
        size_t k = i + 1;
        while (k < line.size() && is_name_char(line[k])) ++k;
        name = lower(line.substr(i + 1, k - i - 1));
        // Only an opening pre may be unfinished here: <pre class="a" opens a block, while <div
        // class="a" without its > does not.
        if (name != "pre" || (k < line.size() && line[k] != ' ')) return false;
    }
    // A </pre> goes on to the next test and opens an ordinary block, one that a blank line ends.
    if (name == "pre" && !tag.closing) return kept_lines = true;
    if (listed(name, block_elements)) return true;
    // Any other tag opens a block only alone on its line, and not inside a paragraph.
    return alone_may_open && tag.end && line.substr(tag.end).find_first_not_of(' ') == std::string_view::npos;
}

// Takes the two flags as opens_html_block set them. The opening line can be the closing one as
// well, as with <!-- x -->.
bool html_block_ends(std::string_view line, bool kept_lines, bool comment) {
    if (comment) return line.find("-->") != std::string_view::npos;
    if (kept_lines) return lower(line).find("</pre>") != std::string::npos;
    // An empty line counts as blank too.
    return line.find_first_not_of(' ') == std::string_view::npos;
}
