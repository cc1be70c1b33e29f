// Figures of the real TOPICPOP.COM in the machine: the memory it keeps and
// what fills it, its size, the work from the hot key to the main menu, the
// DOS calls of a page turn, and the deepest use of the pop-up's stack. Not a
// test: it prints.
#include <cstdio>
#include <string>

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

void line(const char* what, uint32_t bytes) { std::printf("  %-26s %6u bytes\n", what, bytes); }

}  // namespace

int main() {
    const symbol_table& image = topicpop_symbols();
    tour_figures f = take_tour();
    if (!f.finished) return std::fprintf(stderr, "benchmark: %s\n", f.failure.c_str()), 1;

    std::printf("TOPICPOP.COM size:            %zu bytes\n", topicpop_com().size());
    std::printf("kept resident:                %u bytes (%u paragraphs)\n", f.paragraphs_kept * 16u,
                f.paragraphs_kept);
    const uint32_t bss = section_size(image, ".bss"), window = window_save_bytes,
                   lines = display_line_count * display_line_size;
    line("program segment prefix", image["__resident_start"]);  // what DOS reads of it
    line("resident code", section_size(image, ".text"));
    line("constant and initial data", section_size(image, ".rodata") + section_size(image, ".data"));
    line("window save area", window);
    line("display lines", lines);
    line("other zero-filled data", bss - window - lines);
    line("stack area", section_size(image, ".stack"));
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
    return 0;
}
