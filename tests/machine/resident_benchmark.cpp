// Figures of the real TOPICPOP.COM in the machine: the memory it keeps and
// what fills it, its size, the work from the hot key to the main menu, the
// DOS calls of a page turn, and the deepest use of the pop-up's stack. It
// prints them; with --check-guide FILE it also holds the tables of FILE's
// "## Figures" section (docs/developing.md's) to them, and fails with each
// row that differs; with --write-guide FILE it writes them into those rows
// instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "helpfiles/menu_file.h"
#include "screen/window.h"
#include "tests/machine/programs.h"
#include "tests/machine/symbols.h"
#include "tests/machine/tour.h"

namespace {

uint32_t section_size(const symbol_table& image, const char* name) {
    for (const image_section& s : image.sections)
        if (s.name == name) return s.size;
    return 0;
}

// As the guide writes numbers: 8,080.
std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

std::string counted(uint32_t n) { return n == 1 ? "one" : grouped(n); }

// A row of one of the guide's tables: the line that starts with the label
// must start with the figure too, or end with it.
struct readme_row {
    std::string label;  // "| resident code"
    std::string figure;
    bool at_end = false;  // "| 3,640 |" closes the row
};

struct kept_part {
    const char* name;
    uint32_t bytes;
};

// What fills the kept block, in its order.
std::vector<kept_part> kept_parts(const symbol_table& image) {
    const uint32_t bss = section_size(image, ".bss"), window = window_save_bytes,
                   lines = display_line_count * display_line_size;
    return {
        {"program segment prefix", image["__resident_start"]},  // what DOS reads of it
        {"resident code", section_size(image, ".text")},
        {"constant and initial data", section_size(image, ".rodata") + section_size(image, ".data")},
        {"window save area", window},
        {"menu labels or page lines", lines},
        {"other zero-filled data", bss - window - lines},
        {"stack area", section_size(image, ".stack")},
    };
}

uint32_t page_turn_calls(const tour_figures& f, uint8_t function) {
    auto at = f.page_turn_calls.find(function);
    return at == f.page_turn_calls.end() ? 0 : at->second;
}

std::vector<readme_row> figure_rows(const symbol_table& image, const tour_figures& f) {
    uint32_t page_turn = 0;
    for (auto [function, count] : f.page_turn_calls) page_turn += count;
    std::vector<readme_row> rows = {
        {"| TOPICPOP.COM |", " " + grouped(topicpop_com().size()) + " bytes |"},
        {"| kept resident |",
         " " + grouped(f.paragraphs_kept * 16u) + " bytes (" + grouped(f.paragraphs_kept) + " paragraphs),"},
        {"| hot key to the finished main menu |", " " + grouped(f.to_main_menu) + " instructions,"},
        {"| DOS calls of one page turn |",
         " " + grouped(page_turn) + ": " + counted(page_turn_calls(f, 0x3D)) + " open, " +
             counted(page_turn_calls(f, 0x44)) + " query whether DOS opened a device, " +
             counted(page_turn_calls(f, 0x3F)) + " reads (ten lines and the look-ahead), " +
             counted(page_turn_calls(f, 0x42)) + " pointer moves, " + counted(page_turn_calls(f, 0x3E)) + " close |"},
        {"| resident stack used at most |",
         " " + grouped(f.deepest_stack_use) + " of its " + grouped(f.stack_area) + " bytes in the tour,"},
        {"| start-up's code and texts, not kept |", " " + grouped(section_size(image, ".transient")) + " bytes,"},
    };
    for (const kept_part& part : kept_parts(image))
        rows.push_back({std::string("| ") + part.name, "| " + grouped(part.bytes) + " |", true});
    return rows;
}

void print(const symbol_table& image, const tour_figures& f) {
    std::printf("TOPICPOP.COM size:            %zu bytes\n", topicpop_com().size());
    std::printf("kept resident:                %u bytes (%u paragraphs)\n", f.paragraphs_kept * 16u,
                f.paragraphs_kept);
    for (const kept_part& part : kept_parts(image)) std::printf("  %-26s %6u bytes\n", part.name, part.bytes);
    std::printf("start-up, not kept:           %u bytes\n", section_size(image, ".transient"));
    std::printf("hot key to main menu:         %llu instructions\n", (unsigned long long)f.to_main_menu);
    uint32_t page_turn = 0;
    std::string by_function;
    for (auto [function, count] : f.page_turn_calls) {
        page_turn += count;
        char part[32];
        std::snprintf(part, sizeof part, "%s%02Xh x%u", by_function.empty() ? "" : ", ", function, count);
        by_function += part;
    }
    std::printf("DOS calls of one page turn:   %u (%s)\n", page_turn, by_function.c_str());
    std::printf("resident stack used at most:  %u of %u bytes\n", f.deepest_stack_use, f.stack_area);
}

// The README's lines, and which of them lie in its "## Figures" section.
struct readme_text {
    std::vector<std::string> lines;
    std::vector<int> figures;  // indexes into lines
};

bool read_readme(const char* path, readme_text& readme) {
    std::ifstream in(path);
    if (!in) return std::fprintf(stderr, "%s: error: cannot be read\n", path), false;
    bool inside = false;
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("## ", 0) == 0) inside = text == "## Figures";
        else if (inside) readme.figures.push_back(int(readme.lines.size()));
        readme.lines.push_back(text);
    }
    return true;
}

// Each row of the figures, found by its label in the section; the number of
// rows that differ or are missing, each reported as a compiler would.
int check_readme(const char* path, const std::vector<readme_row>& rows) {
    readme_text readme;
    if (!read_readme(path, readme)) return 1;
    std::vector<std::pair<int, std::string>> section;
    for (int at : readme.figures) section.emplace_back(at + 1, readme.lines[size_t(at)]);
    int wrong = 0;
    for (const readme_row& row : rows) {
        const std::pair<int, std::string>* found = nullptr;
        for (const auto& line : section)
            if (line.second.rfind(row.label, 0) == 0) found = &line;
        if (!found) {
            std::fprintf(stderr, "%s: error: no row \"%s\" in its Figures section\n", path, row.label.c_str());
            ++wrong;
            continue;
        }
        const std::string& line = found->second;
        const bool same = row.at_end ? line.size() >= row.figure.size() &&
                                           line.compare(line.size() - row.figure.size(), row.figure.size(), row.figure) == 0
                                     : line.compare(row.label.size(), row.figure.size(), row.figure) == 0;
        if (!same) {
            std::fprintf(stderr, "%s:%d: error: the benchmark measures \"%s\" here\n", path, found->first,
                         row.figure.c_str());
            ++wrong;
        }
    }
    return wrong;
}

// The figure as a pattern that any figures of its shape match: its words
// as they are, each number (8,080 or "one") as any number.
std::string figure_pattern(const std::string& figure) {
    static const std::regex number(R"(\bone\b|[0-9][0-9,]*)");
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    std::sregex_iterator at(figure.begin(), figure.end(), number), end;
    size_t done = 0;
    for (; at != end; ++at) {
        pattern += std::regex_replace(figure.substr(done, size_t(at->position()) - done), special, "\\$&");
        pattern += R"((?:one|[0-9][0-9,]*))";
        done = size_t(at->position() + at->length());
    }
    return pattern + std::regex_replace(figure.substr(done), special, "\\$&");
}

// Writes each row's figures over the ones there, the rest of each line and
// of the file as it was. A row not found, or whose words differ from the
// benchmark's, is an error and nothing is written.
int write_readme(const char* path, const std::vector<readme_row>& rows) {
    readme_text readme;
    if (!read_readme(path, readme)) return 1;
    int wrong = 0, changed = 0;
    for (const readme_row& row : rows) {
        int found = -1;
        for (int at : readme.figures)
            if (readme.lines[size_t(at)].rfind(row.label, 0) == 0) found = at;
        const std::regex shape(row.at_end ? figure_pattern(row.figure) + "$" : "^" + figure_pattern(row.figure));
        std::smatch m;
        const std::string rest = found < 0         ? std::string()
                                 : row.at_end      ? readme.lines[size_t(found)]
                                                   : readme.lines[size_t(found)].substr(row.label.size());
        if (found < 0 || !std::regex_search(rest, m, shape)) {
            std::fprintf(stderr, "%s:%d: error: no row \"%s\" of the shape \"%s\" in its Figures section\n", path,
                         found + 1, row.label.c_str(), row.figure.c_str());
            ++wrong;
            continue;
        }
        std::string& line = readme.lines[size_t(found)];
        const size_t start = (row.at_end ? 0 : row.label.size()) + size_t(m.position());
        if (line.compare(start, size_t(m.length()), row.figure) != 0) {
            line.replace(start, size_t(m.length()), row.figure);
            ++changed;
        }
    }
    if (wrong) return wrong;
    std::ostringstream text;
    for (const std::string& line : readme.lines) text << line << '\n';
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out.flush()) return std::fprintf(stderr, "%s: error: cannot be written\n", path), 1;
    std::printf("%s: %d rows of figures written anew\n", path, changed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check-guide") == 0,
               write = argc == 3 && std::strcmp(argv[1], "--write-guide") == 0;
    if (argc != 1 && !check && !write)
        return std::fprintf(stderr, "usage: resident_benchmark [--check-guide FILE | --write-guide FILE]\n"), 2;
    const symbol_table& image = topicpop_symbols();
    tour_figures f = take_tour();
    if (!f.finished) return std::fprintf(stderr, "benchmark: %s\n", f.failure.c_str()), 1;
    print(image, f);
    if (write) return write_readme(argv[2], figure_rows(image, f)) ? 1 : 0;
    return check && check_readme(argv[2], figure_rows(image, f)) ? 1 : 0;
}
