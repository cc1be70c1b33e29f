// Markdown documents as their authors have them, built as they stand,
// measured against cmark-gfm, the reference reader: every word that its
// plain text shows reaches a page that the menus reach, in the document's
// order. Where the builder reads otherwise on purpose, the difference is
// named, with what each shows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tool_run.h"
#include "tools/builder/library_folder.h"
#include "tools/builder/source_text.h"
#include "tools/common/cp437.h"

namespace fs = std::filesystem;

namespace {

const std::string documents = SOURCE_DIR "/tests/tools/documents/";

// Words as both show them: runs of ASCII letters and digits. Any other
// character parts them, so that (c) for a copyright sign loses no word;
// the marks that the builder keeps as typed where the reader takes them
// off, emphasis, code, escapes and tildes, are passed over, so that
// `CALL`ed is CALLed on both sides.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::strchr("*_`\\~", c)) continue;
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// What cmark-gfm shows of a Markdown file as plain text, with GitHub's
// tables, task lists, strikethrough, autolinks and footnotes, in the PC's
// characters as the builder writes them: (c) for a copyright sign.
std::string reader_text(const fs::path& source) {
    command_result r = run_command("cmark-gfm -t plaintext -e table -e strikethrough -e tasklist -e autolink "
                                   "-e footnotes '" + source.string() + "'");
    EXPECT_EQ(r.status, 0) << "cmark-gfm, which scripts/packages.sh installs for the tests: " << r.output;
    std::string text;
    diagnostics unused;
    for (char32_t c : utf8_glyphs(r.output)) {
        std::string bytes;
        text += c == '\n' || c == '\t' || !pc_character(c, {}, unused, bytes) ? std::string(1, c == '\n' ? '\n' : ' ')
                                                                               : glyphs_utf8(bytes);
    }
    return text;
}

std::vector<std::string> lines_of(const std::string& dos_text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < dos_text.size();) {
        size_t end = dos_text.find('\n', start);
        if (end == std::string::npos) end = dos_text.size();
        std::string line = dos_text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The library's text in the order its keys lead through it: a menu's
// title, then each topic's text followed by its menu or its page file,
// as UTF-8.
std::string library_text(const fs::path& folder, const std::string& menu = "mainhelp.mnu") {
    std::string text;
    for (const auto& line : lines_of(file_text(folder / host_path_of(menu)))) {
        if (line.starts_with(".title:")) {
            text += glyphs_utf8(line.substr(7)) + "\n";
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        text += glyphs_utf8(line.substr(colon + 1)) + "\n";
        if (name.ends_with(".mnu")) text += library_text(folder, name);
        else text += glyphs_utf8(file_text(folder / host_path_of(name))) + "\n";
    }
    return text;
}

// How many of shown's words reach reached in order, each after the one
// before; a message naming the first that does not, or empty.
size_t reached_in_order(const std::vector<std::string>& shown, const std::vector<std::string>& reached,
                        std::string& missing) {
    size_t at = 0, found = 0;
    for (; found < shown.size(); ++found) {
        while (at < reached.size() && reached[at] != shown[found]) ++at;
        if (at == reached.size()) break;
        ++at;
    }
    if (found < shown.size()) {
        std::string before;
        for (size_t k = found > 8 ? found - 8 : 0; k < found; ++k) before += shown[k] + " ";
        missing = "the word \"" + shown[found] + "\" behind \"" + before + "\" does not reach the library in order";
    }
    return found;
}

// A document of a random outline: headings of any level, ATX or
// underlined, text before them or none, topics short and long, code wider
// than a page, lists, quotes, tables and HTML. Each word is w and a number,
// once, in the order of the source.
struct generated {
    std::string source;
    std::vector<std::string> words;
};

generated outline_document(std::mt19937& random) {
    generated g;
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto words = [&](int count) {
        std::string text;
        for (int k = 0; k < count; ++k) {
            g.words.push_back("w" + std::to_string(g.words.size()));
            text += (k ? " " : "") + g.words.back();
        }
        return text;
    };
    auto text = [&](int blocks) {
        // One word after another, in the order they are written.
        std::string out;
        auto put = [&](std::initializer_list<std::pair<const char*, int>> parts) {
            for (const auto& [lead, count] : parts) out += lead + (count ? words(count) : "");
        };
        for (int b = 0; b < blocks; ++b) {
            switch (pick(0, 9)) {
            case 0: put({{"```\n", pick(8, 20)}, {"\n", 2}, {"\n```\n\n", 0}}); break;
            case 1: put({{"- ", pick(2, 12)}, {"\n- ", pick(2, 12)}, {"\n  - ", 3}, {"\n\n", 0}}); break;
            case 2: put({{"> ", pick(3, 14)}, {"\n> > ", 3}, {"\n\n", 0}}); break;
            case 3: put({{"| ", 1}, {" | ", 1}, {" |\n|---|---|\n| ", pick(1, 4)}, {" | ", pick(1, 4)}, {" |\n\n", 0}}); break;
            case 4: put({{"<details>\n<summary>", 2}, {"</summary>\n\n", pick(3, 9)}, {"\n\n</details>\n\n", 0}}); break;
            default: put({{"", pick(3, 90)}, {"\n\n", 0}}); break;
            }
        }
        return out;
    };
    if (pick(0, 2) == 0) g.source += text(pick(1, 3));
    int sections = pick(0, 40);
    for (int k = 0; k < sections; ++k) {
        int level = pick(1, 6);
        std::string heading = words(pick(1, 4));
        if (level <= 2 && pick(0, 3) == 0) g.source += heading + "\n" + std::string(size_t(pick(1, 8)), level == 1 ? '=' : '-') + "\n\n";
        else g.source += std::string(size_t(level), '#') + " " + heading + "\n\n";
        g.source += text(pick(0, 14) == 0 ? pick(20, 60) : pick(1, 5));
    }
    if (g.words.empty()) g.source += words(3) + "\n";
    return g;
}

}  // namespace

// Outlines of every shape, generated from a fixed seed: each builds, or
// is too big for a library and says so in one error, and every word
// reaches a page that the menus reach, in the source's order.
TEST(Documents, AnyOutlineFitsTheMenus) {
    std::mt19937 random(32);
    int built = 0, too_big = 0;
    for (int n = 0; n < 40; ++n) {
        generated g = outline_document(random);
        scratch_library library({});
        std::ofstream(library.parent / "source.md", std::ios::binary) << g.source;
        command_result r = run_command("cd " + library.parent.string() + " && timeout 60 " BUILD_TOOL " source.md -o lib");
        SCOPED_TRACE("document " + std::to_string(n) + ":\n" + g.source);
        size_t errors = 0;
        for (size_t at = r.output.find(": error:"); at != std::string::npos; at = r.output.find(": error:", at + 1)) ++errors;
        if (r.status != 0) {
            EXPECT_EQ(errors, 1u) << r.output;
            EXPECT_NE(r.output.find("error: the document is too big for one library"), std::string::npos) << r.output;
            ++too_big;
            continue;
        }
        EXPECT_EQ(errors, 0u) << r.output;
        std::string missing;
        EXPECT_EQ(reached_in_order(g.words, words_of(library_text(library.folder())), missing), g.words.size()) << missing;
        ++built;
    }
    std::cout << "[ figures  ] " << built << " documents built, " << too_big << " too big for a library\n";
}

// Documents shaped like the ones authors bring: a README with badges, HTML
// and a licence block; a command reference of # and ### alone; a manual of
// two # parts; an interface with underlined headings; a long licence; a
// changelog of more releases than the menus hold.
TEST(Documents, EveryWordTheReaderShowsReachesAPageInOrder) {
    const char* cases[] = {"readme.md", "reference.md", "manual.md", "api.md", "licence.md", "changelog.md"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        scratch_library library({});
        command_result built = run_command("timeout 60 " BUILD_TOOL " " + documents + name + " -o " +
                                           library.folder().string());
        if (built.status != 0) {
            ADD_FAILURE() << built.output;
            continue;
        }
        EXPECT_EQ(built.output.find(": error:"), std::string::npos) << built.output;
        // cmark-gfm numbers footnotes, [^1], and gathers them at the end of
        // the document; the builder keeps each as typed and puts it at the
        // end of the page file that first refers to it. So each footnote's
        // words are held to their order apart, the numbers aside.
        std::vector<std::string> parts(1);
        for (const auto& line : lines_of(reader_text(documents + name))) {
            std::string text = std::regex_replace(line, std::regex("\\[\\^[0-9]+\\]:?"), " ");
            if (line.starts_with("[^")) parts.push_back(text);
            else parts.front() += text + "\n";
        }
        std::vector<std::string> reached = words_of(library_text(library.folder()));
        size_t shown_count = 0, reached_count = 0;
        for (const auto& part : parts) {
            std::vector<std::string> shown = words_of(part);
            std::string missing;
            size_t found = reached_in_order(shown, reached, missing);
            EXPECT_EQ(found, shown.size()) << missing;
            shown_count += shown.size(), reached_count += found;
        }
        std::cout << "[ figures  ] " << name << ": " << reached_count << " of cmark-gfm's " << shown_count
                  << " words reached in order; the library shows " << reached.size() << "\n";
    }
}

// Where the builder reads otherwise than cmark-gfm, on purpose, as the
// authors' guide says why: DOS text first, and a DOS user's help shows
// what a Markdown reader's plain text leaves out.
TEST(Documents, TheDifferencesFromTheReaderAreNamed) {
    const struct {
        const char* difference;
        std::string source;  // a page's text
        std::string reader, page;
    } cases[] = {
        {"a backslash, * and _ in DOS text stay", "COPY C:\\*.* A:\\ and SET TEMP=C:\\_TMP_\n",
         "COPY C:*.* A:\\ and SET TEMP=C:_TMP_", "COPY C:\\*.* A:\\ and SET TEMP=C:\\_TMP_"},
        {"emphasis stays as typed, and code marks that touch a word", "*Note:* **bold** `CALL`ed\n",
         "Note: bold CALLed", "*Note:* **bold** `CALL`ed"},
        {"a backslash at the end of a line is text, no line break", "CD \\\nnext\n", "CD \nnext", "CD \\ next"},
        {"a name in angle brackets that is no HTML element is text", "Press <Enter>.\n", "Press .", "Press <Enter>."},
        {"a > with no blank behind it is DOS's redirection, no quote", ">NUL hides it.\n", "NUL hides it.",
         ">NUL hides it."},
        {"struck-out text shows its words alone", "~~gone~~ and ~one~\n", "~gone~ and ~one~", "gone and ~one~"},
        {"an address out of the document shows behind its link's text", "[site](https://x.org) and [keys](keys.txt)\n",
         "site and keys", "site <https://x.org> and keys"},
        {"an HTML block's text shows", "<details>\n<summary>More</summary>\n\nIn.\n\n</details>\n", "In.",
         "More\n\nIn."},
        {"a footnote keeps its label and ends its page file", "Text[^n].\n\n[^n]: Note.\n",
         "Text[^1].\n\n[^1]: Note.", "Text[^n].\n\n[^n]: Note."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        scratch_library library({});
        std::ofstream(library.parent / "text.md", std::ios::binary) << c.source;
        std::string reader = reader_text(library.parent / "text.md");
        while (!reader.empty() && reader.back() == '\n') reader.pop_back();
        EXPECT_EQ(reader, c.reader);
        std::ofstream(library.parent / "source.md", std::ios::binary) << "## Page\n\n" + c.source;
        command_result r = run_command("cd " + library.parent.string() + " && " BUILD_TOOL " source.md -o lib");
        ASSERT_EQ(r.status, 0) << r.output;
        std::string page;
        for (const auto& line : lines_of(file_text(library.folder() / "page.txt")))
            page += (page.empty() ? "" : "\n") + glyphs_utf8(line);
        while (!page.empty() && page.back() == '\n') page.pop_back();
        EXPECT_EQ(page, c.page);
    }
}
