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
#include <sstream>
#include <string>
#include <vector>

#include "helpfiles/menu_file.h"
#include "screen/window.h"
#include "tests/machine/guide_figures.h"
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

std::vector<figure_row> figure_rows(const symbol_table& image, const tour_figures& f) {
    uint32_t page_turn = 0;
    for (auto [function, count] : f.page_turn_calls) page_turn += count;
    std::vector<figure_row> rows = {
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

bool read_file(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::fprintf(stderr, "%s: error: cannot be read\n", path), false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

int report(const char* path, const std::vector<figures_fault>& faults) {
    for (const figures_fault& fault : faults)
        if (fault.line)
            std::fprintf(stderr, "%s:%d: error: %s\n", path, fault.line, fault.message.c_str());
        else
            std::fprintf(stderr, "%s: error: %s\n", path, fault.message.c_str());
    return int(faults.size());
}

// Each row of the figures held to the guide; the count of rows that differ,
// are missing, stand twice or measure nothing, each reported as a compiler
// would.
int check_guide(const char* path, const std::vector<figure_row>& rows) {
    std::string guide;
    if (!read_file(path, guide)) return 1;
    return report(path, figures_faults(guide, rows));
}

// Writes the figures into the guide's rows; with any row that cannot be
// written, nothing.
int write_guide(const char* path, const std::vector<figure_row>& rows) {
    std::string guide;
    if (!read_file(path, guide)) return 1;
    int changed = 0;
    if (int wrong = report(path, write_figures(guide, rows, changed))) return wrong;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << guide;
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
    if (write) return write_guide(argv[2], figure_rows(image, f)) ? 1 : 0;
    return check && check_guide(argv[2], figure_rows(image, f)) ? 1 : 0;
}
