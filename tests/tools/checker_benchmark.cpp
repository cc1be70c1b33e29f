// The tools' times as a library grows: the checker over a page file of
// 100 MB beside the time it takes to read the file, the checker over
// folders of 1,000 and 10,000 files, the builder over sources of 1,000
// and 10,000 topics, named by the author and named by the builder, and over
// a line of 10,000 and of 1,000,000 backticks, and over README-shaped
// documents of 400 and 4,000 lines, built as they stand. Each time should
// grow with the size, not faster.
// Printed by `cmake --build build --target checker_benchmark`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "tool_run.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void long_page_file() {
    constexpr size_t megabytes = 100;
    std::string page;
    for (int i = 0; page.size() < megabytes << 20; ++i)
        page += "line " + std::to_string(i) + " of a long page file, with text as an author writes it\r\n";
    scratch_library library({{"mainhelp.mnu", dos_lines({"page.txt:The page"})}, {"page.txt", page}});

    auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    if (std::FILE* in = std::fopen((library.folder() / "page.txt").c_str(), "rb")) {
        static char buffer[1 << 16];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, in)) bytes += n;
        std::fclose(in);
    }
    double reading = seconds_since(start);

    start = std::chrono::steady_clock::now();
    command_result r = run_command(CHECK_TOOL " " + library.folder().string() + " > /dev/null");
    double checking = seconds_since(start);

    std::printf("page file of %zu MB (%zu bytes): read in %.2f s, checked in %.2f s (exit status %d)\n", megabytes,
                bytes, reading, checking, r.status);
}

std::string page_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%05d.txt", i);
    return name;
}

// A main menu of five topics over a folder of count page files: the walk
// reads the five, then every other file as unreached.
void many_files(int count) {
    library_files files;
    std::vector<std::string> menu;
    for (int i = 0; i < 5; ++i) menu.push_back(page_name(i) + ":Page " + std::to_string(i));
    files.push_back({"mainhelp.mnu", dos_lines(menu)});
    for (int i = 0; i < count; ++i)
        files.push_back({page_name(i), dos_lines({"Page " + std::to_string(i) + " of the library.", "", "More text."})});
    scratch_library library(files);

    auto start = std::chrono::steady_clock::now();
    command_result r = run_command(CHECK_TOOL " " + library.folder().string() + " > /dev/null");
    std::printf("topicpop-check over %d files: %.2f s (exit status %d)\n", count, seconds_since(start), r.status);
}

void time_build(const std::string& source, const std::string& what) {
    scratch_library library({{"help.md", source}});
    auto start = std::chrono::steady_clock::now();
    command_result r = run_command(BUILD_TOOL " " + (library.folder() / "help.md").string() + " -o " +
                                   (library.parent / "out").string() + " > /dev/null");
    std::printf("topicpop-build with %s: %.2f s (exit status %d)\n", what.c_str(), seconds_since(start), r.status);
}

// A source of count page topics, each under its own name or, all alike,
// under one the builder makes: past the fifth they are errors, yet every
// one is read, named and laid out.
void many_topics(int count, bool named) {
    std::string source = "# Help\n\n";
    for (int i = 0; i < count; ++i)
        source += "## Topic " + std::to_string(i) + (named ? " {#" + page_name(i) + "}" : "") +
                  "\n\nThe text of topic " + std::to_string(i) + ", a sentence or two as an author writes it.\n\n";
    time_build(source, std::to_string(count) + (named ? " topics" : " topics named by the builder"));
}

// One backtick, a blank, then the rest in one run: each backtick of the
// run could close the first.
void backticks(int count) {
    time_build("# Help\n\n## Page\n\n` " + std::string(size_t(count - 1), '`') + "\n",
               "a line of " + std::to_string(count) + " backticks");
}

// One paragraph of count times a mark that opens and closes nowhere: each
// could look for its end over all the rest.
void unclosed(int count, const std::string& mark, const std::string& what) {
    time_build("# Help\n\n## Page\n\n" + repeated(count, mark) + "\n",
               "a paragraph of " + std::to_string(count) + " " + what);
}

// A document as authors bring it: a title, an introduction, sections of
// paragraphs, code, a list and a table, some with sub-sections, lines as
// long or a little more.
void document(int lines) {
    std::string source = "<!-- generated -->\n# Tool\n\nAn introduction to the tool, as a README begins.\n\n";
    for (int section = 0; std::count(source.begin(), source.end(), '\n') < lines; ++section) {
        std::string n = std::to_string(section);
        source += (section % 3 ? "### Part " : "## Section ") + n + "\n\n"
                  "Text of section " + n + ", which goes on for a while as a paragraph of a\n"
                  "manual does, over three lines of the source, with a [link](https://x.org/" + n + ")\n"
                  "and some `code` in it.\n\n"
                  "```\nTOOL /OPTION:" + n + " INPUT.TXT OUTPUT.TXT   (a command line a little wider than a page)\n```\n\n"
                  "- one item\n- another item, &amp; more\n\n"
                  "| Switch | Does |\n|---|---|\n| /A | all |\n\n";
    }
    time_build(source, "a README-shaped document of " + std::to_string(lines) + " lines");
}

}  // namespace

int main() {
    long_page_file();
    for (int count : {1000, 10000}) many_files(count);
    for (int count : {1000, 10000}) many_topics(count, true);
    for (int count : {1000, 10000}) many_topics(count, false);
    for (int count : {10000, 1000000}) backticks(count);
    for (int count : {10000, 100000}) unclosed(count, "~~a ", "~~ that strike out nothing");
    for (int count : {10000, 100000}) unclosed(count, "<!--", "HTML comments that end nowhere");
    for (int count : {10000, 100000}) unclosed(count, "<b x=\"", "HTML tags that end nowhere");
    for (int lines : {400, 4000}) document(lines);
    return 0;
}
