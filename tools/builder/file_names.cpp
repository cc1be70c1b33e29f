// Each topic's file name, given or made from its heading.
#include "tools/builder/file_names.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <map>
#include <string_view>
#include <vector>

#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "tools/check/folder_files.h"
#include "tools/check/name_rule.h"
#include "tools/common/cp437.h"

namespace {

constexpr size_t stem_length = 8;
const std::string menu_suffix = std::string(".") + menu_extension, page_suffix = ".txt";

struct name_book {
    std::map<std::string, const topic*> taken;  // by its name in lower case; nullptr for the main menu
    // The number to try next for a stem and extension: a name once taken
    // stays taken, so the numbers below are never free again, and a
    // thousand topics alike cost no more each than the first.
    std::map<std::string, int> next_number;

    bool free(const std::string& name) const { return !taken.count(lower(name)); }
    void take(const std::string& name, const topic* t) { taken[lower(name)] = t; }
};

// Words a heading may begin with that say nothing of its topic.
constexpr std::string_view small_words[] = {
    "a",   "an",   "the",  "and", "or",   "of",   "to",   "in",   "on",  "at",
    "by",  "for",  "with", "from", "as",  "into", "onto", "about", "your", "my",
    "our", "its",  "this", "that", "these", "those", "der", "die", "das", "den",
    "ein", "eine", "le",   "la",  "les",  "un",   "une",  "el",   "los", "las"};

// A character in lower-case ASCII: a letter with an accent or dots as its
// base letter, other letters and digits as they are; empty for the rest.
std::string plain_letters(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) return std::isalnum(b) ? std::string(1, char(std::tolower(b))) : "";
    static const std::map<char32_t, std::string_view> bases = [] {
        std::map<char32_t, std::string_view> m;
        const std::pair<std::u32string_view, std::string_view> groups[] = {
            {U"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00AA", "a"},
            {U"\u00C6\u00E6", "ae"}, {U"\u00C7\u00E7", "c"},
            {U"\u00C8\u00C9\u00CA\u00CB\u00E8\u00E9\u00EA\u00EB", "e"},
            {U"\u00CC\u00CD\u00CE\u00CF\u00EC\u00ED\u00EE\u00EF", "i"}, {U"\u00D1\u00F1", "n"},
            {U"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00F2\u00F3\u00F4\u00F5\u00F6\u00F8\u00BA", "o"},
            {U"\u00D9\u00DA\u00DB\u00DC\u00F9\u00FA\u00FB\u00FC", "u"}, {U"\u00DD\u00FD\u00FF", "y"},
            {U"\u00DF", "ss"}, {U"\u0192", "f"}};
        for (const auto& [letters, base] : groups)
            for (char32_t letter : letters) m.emplace(letter, base);
        return m;
    }();
    auto base = bases.find(cp437_glyph(b));
    return base == bases.end() ? "" : std::string(base->second);
}

// The heading's first word that says what it is about, in lower-case
// letters and digits: one of three letters or more where there is one, so
// that "FOR %%V IN (set) DO" is named by set, not by the v of %%V.
std::string stem_of(const std::string& label) {
    std::vector<std::string> words(1);
    for (char c : label) {
        if (c == ' ') {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back() += plain_letters(c);
    }
    std::erase(words, std::string());
    auto topical = [](const std::string& w) {
        return std::find(std::begin(small_words), std::end(small_words), w) == std::end(small_words);
    };
    auto worded = [&](const std::string& w) {
        auto letters = std::count_if(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        return topical(w) && letters >= 3;
    };
    auto found = std::find_if(words.begin(), words.end(), worded);
    if (found == words.end()) found = std::find_if(words.begin(), words.end(), topical);
    std::string stem = found != words.end() ? *found : words.empty() ? "topic" : words.front();
    return stem.substr(0, stem_length);
}

std::string made_name(const topic& t, const std::string& extension, name_book& book) {
    std::string stem = stem_of(t.label);
    for (int& n = book.next_number.try_emplace(stem + extension, 1).first->second;; ++n) {
        std::string number = n == 1 ? "" : std::to_string(n);
        std::string name = stem.substr(0, stem_length - number.size()) + number + extension;
        if (book.free(name) && refusal_of(name) == name_refusal::none) return name;
    }
}

bool check_given(const topic& t, const name_book& book, diagnostics& out) {
    const std::string& name = t.given_name;
    auto fail = [&](const std::string& why) {
        out.error(t.name_at, "\"" + glyphs_utf8(name) + "\" " + why);
        return false;
    };
    // As TOPICPOP opens names, a sub-folder's included: the builder makes it.
    switch (refusal_of(name)) {
    case name_refusal::none: break;
    case name_refusal::device: return fail("is a name DOS keeps for a device: TOPICPOP will not open it");
    case name_refusal::too_long:
        return fail("is " + std::to_string(name.size()) + " characters: TOPICPOP opens names of at most " +
                    std::to_string(file_name_size - 1));
    case name_refusal::not_8_3:
        return fail("is not a DOS name TOPICPOP opens: each part, up to a backslash, is 1 to 8 characters, "
                    "then may have a dot and 1 to 3 more, without blanks or any of \"*+,./:;<=>?[]|");
    }
    if (lower(name) == main_menu_file) return fail("is the main menu's name");
    bool menu = is_menu_file_name(name.c_str());
    if (t.is_menu() && !menu)
        return fail("names a page file, but the topic has ### topics and is a menu: a menu's name ends in " +
                    menu_suffix);
    if (!t.is_menu() && menu) return fail("names a menu file, but the topic is a page: TOPICPOP would read it as a menu");
    if (!book.free(name)) {
        const topic* other = book.taken.at(lower(name));
        return fail("is already the name of \"" + glyphs_utf8(other->label) + "\" at line " + std::to_string(other->at.line));
    }
    return true;
}

template <class Visit>
void each_topic(library_source& library, Visit visit) {
    for (auto& t : library.topics) {
        visit(t);
        for (auto& sub : t.topics) visit(sub);
    }
}

}  // namespace

void name_files(library_source& library, diagnostics& out) {
    name_book book;
    book.take(main_menu_file, nullptr);
    each_topic(library, [&](topic& t) {
        if (t.given_name.empty()) return;
        // A name refused is never written, not even where the builder lays out.
        if (check_given(t, book, out)) {
            book.take(t.given_name, &t);
            t.file_name = t.given_name;
        }
    });
    each_topic(library, [&](topic& t) {
        if (!t.given_name.empty()) return;
        // A name refused above needs no made one: nothing will be written.
        t.file_name = made_name(t, t.is_menu() ? menu_suffix : page_suffix, book);
        book.take(t.file_name, &t);
    });
}
