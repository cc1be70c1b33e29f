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
#include <regex>
#include <string>
#include <vector>

#include "tool_run.h"
#include "tools/builder/source_text.h"
#include "tools/common/cp437.h"

namespace fs = std::filesystem;

namespace {

const std::string documents = SOURCE_DIR "/tests/tools/documents/";

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

fs::path in_library(const fs::path& folder, std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return folder / name;
}

// The library's text in the order its keys lead through it: a menu's
// title, then each topic's text followed by its menu or its page file,
// as UTF-8.
std::string library_text(const fs::path& folder, const std::string& menu = "mainhelp.mnu") {
    std::string text;
    for (const auto& line : lines_of(file_text(in_library(folder, menu)))) {
        if (line.starts_with(".title:")) {
            text += glyphs_utf8(line.substr(7)) + "\n";
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        text += glyphs_utf8(line.substr(colon + 1)) + "\n";
        if (name.ends_with(".mnu")) text += library_text(folder, name);
        else text += glyphs_utf8(file_text(in_library(folder, name))) + "\n";
    }
    return text;
}

}  // namespace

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
            size_t at = 0, found = 0;
            for (; found < shown.size(); ++found) {
                while (at < reached.size() && reached[at] != shown[found]) ++at;
                if (at == reached.size()) break;
                ++at;
            }
            std::string before;
            for (size_t k = found > 8 ? found - 8 : 0; k < found; ++k) before += shown[k] + " ";
            EXPECT_EQ(found, shown.size()) << "the word \"" << (found < shown.size() ? shown[found] : "")
                                           << "\" behind \"" << before << "\" does not reach the library in order";
            shown_count += shown.size(), reached_count += found;
        }
        std::cout << "[ figures  ] " << name << ": " << reached_count << " of cmark-gfm's " << shown_count
                  << " words reached in order; the library shows " << reached.size() << "\n";
    }
}
