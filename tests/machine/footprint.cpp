// The check of what lies inside and outside the block TOPICPOP keeps.
#include "tests/machine/footprint.h"

#include <cstdio>

namespace {

// Start-up runs below the stack DOS gives a .COM at the top of its segment.
constexpr uint32_t below_dos_stack = 0xFF00;

std::string range_text(const std::string& what, uint32_t first, uint32_t end) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at %04X..%04X", what.c_str(), first, end - 1);
    return text;
}

}  // namespace

std::vector<std::string> footprint_faults(const symbol_table& image, uint32_t kept_paragraphs,
                                          uint16_t resident_stack) {
    const uint32_t kept_end = kept_paragraphs * 16;
    char end_text[48];
    std::snprintf(end_text, sizeof end_text, ", the kept block ends at %04X", kept_end);
    std::vector<std::string> faults;
    for (const image_section& s : image.sections) {
        const uint32_t end = s.address + s.size;
        if (s.name == loader_section) continue;
        if (s.name.rfind(transient_section, 0) == 0) {
            if (s.address < kept_end) faults.push_back(range_text("start-up's " + s.name, s.address, end) + end_text);
            if (end > below_dos_stack) faults.push_back(range_text("start-up's " + s.name, s.address, end) +
                                                        " reaches DOS's stack");
        } else {
            if (end > kept_end) faults.push_back(range_text("resident " + s.name, s.address, end) + end_text);
            if (s.address < psp_part_dos_reads)
                faults.push_back(range_text("resident " + s.name, s.address, end) +
                                 " over the program segment prefix's part that DOS reads");
        }
    }
    // Pop-ups use the stack from the recorded word down to the bottom of the area.
    const uint32_t stack_bottom = image["__stack_bottom"];
    if (resident_stack < stack_bottom || uint32_t(resident_stack) + 2 > image["__stack_top"])
        faults.push_back(range_text("the pop-up's stack word", resident_stack, resident_stack + 2u) +
                         " lies outside the stack area");
    if (uint32_t(resident_stack) + 2 > kept_end)
        faults.push_back(range_text("the pop-up's stack", stack_bottom, resident_stack + 2u) + end_text);
    return faults;
}
