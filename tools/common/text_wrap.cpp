// Text broken into lines at blanks.
#include "tools/common/text_wrap.h"

// Fills each line with as many words as fit, one blank between them whatever the text had. Empty
// or blank text gives no lines. A width of 0 becomes 1, since cutting pieces of length 0 would
// never end.
std::vector<std::string> wrap_words(std::string_view text, size_t width) {
    if (width == 0) width = 1;
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        // At width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" starts the next line. The
        // line under way was pushed above, so the order holds.
        while (word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        line += (line.empty() ? "" : " ") + std::string(word);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
