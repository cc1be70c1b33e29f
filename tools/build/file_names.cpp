// Each topic's file name, given or made from its heading.
#include "tools/build/file_names.h"

#include <cctype>
#include <map>

#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "tools/check/name_rule.h"
#include "tools/common/cp437.h"

namespace {

// Names every topic in two passes over the library, each visiting a topic and then its sub-topics.
// The first checks the names that headings give and takes the good ones; the second makes names
// for the rest around them. Both passes share one book keyed by lower-case name, so names that
// differ only in case clash. The main menu's name is taken before either pass.
constexpr size_t stem_length = 8;
constexpr char menu_extension[] = ".mnu", page_extension[] = ".txt";

std::string folded(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

struct name_book {
    std::map<std::string, const topic*> taken;  // by folded name; nullptr for the main menu

    bool free(const std::string& name) const { return !taken.count(folded(name)); }
    void take(const std::string& name, const topic* t) { taken[folded(name)] = t; }
};

// The heading's first word in lower-case letters and digits.
std::string stem_of(const std::string& label) {
    std::string stem;
    for (char c : label) {
        // A blank ends the word only once the stem holds something, so "-- Copy files" still gives
        // "copy".
        if (c == ' ' && !stem.empty()) break;
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            stem += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (stem.empty()) stem = "topic";
    return stem.substr(0, stem_length);
}

std::string made_name(const topic& t, const std::string& extension, const name_book& book) {
    std::string stem = stem_of(t.label);
    for (int n = 1;; ++n) {
        std::string number = n == 1 ? "" : std::to_string(n);
        // The number takes its room from the stem to stay within eight: "printing" is tried as
        // printing.txt, then printin2.txt, and as the tenth printi10.txt.
        std::string name = stem.substr(0, stem_length - number.size()) + number + extension;
        if (book.free(name) && refusal_of(name) == name_refusal::none) return name;
    }
}

bool check_given(const topic& t, const name_book& book, diagnostics& out) {
    const std::string& name = t.given_name;
    auto fail = [&](const std::string& why) {
        out.error(t.name_at, "\"" + name + "\" " + why);
        return false;
    };
    name_refusal refusal = name.find('\\') != std::string::npos ? name_refusal::not_8_3 : refusal_of(name);
    if (refusal == name_refusal::device) return fail("is a name DOS keeps for a device: TOPICPOP will not open it");
    if (refusal != name_refusal::none)
        return fail("is not an 8.3 DOS name: at most eight letters or digits, a dot and three more");
    // Asked before the book is: its entry for the main menu holds a null topic, which the message
    // below would dereference.
    if (folded(name) == main_menu_file) return fail("is the main menu's name");
    bool menu = is_menu_file_name(name.c_str());
    if (t.is_menu() && !menu)
        return fail("names a page file, but the topic has ### topics and is a menu: a menu's name ends in .mnu");
    if (!t.is_menu() && menu) return fail("names a menu file, but the topic is a page: TOPICPOP would read it as a menu");
    if (!book.free(name)) {
        const topic* other = book.taken.at(folded(name));
        return fail("is already the name of \"" + glyphs_utf8(other->label) + "\" at line " + std::to_string(other->at.line));
    }
    return true;
}

template <class Visit>
void each_topic(library_source& library, Visit visit) {
    // Visits by reference, because the book keeps the topics' addresses; the topic lists must not
    // grow while it is in use.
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
    // Runs after all given names are taken, so a made name gives way to a given one even further
    // down: if a later heading gives copy.txt, an earlier heading "Copy" becomes copy2.txt.
    each_topic(library, [&](topic& t) {
        if (!t.given_name.empty()) return;
        // A name refused above needs no made one: nothing will be written.
        t.file_name = made_name(t, t.is_menu() ? menu_extension : page_extension, book);
        book.take(t.file_name, &t);
    });
}
