// Figures of the real TOPICPOP.COM in the machine: the memory it keeps, its
// size, the work from the hot key to the main menu, the DOS calls of a page
// turn, and the deepest use of the resident stack. Not a test: it prints.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/machine/resident_pc.h"

namespace {

// A page file long enough to turn pages in.
std::filesystem::path make_library() {
    auto folder = std::filesystem::temp_directory_path() / "topicpop-benchmark";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(FIXTURE_DIR "/library", folder);
    std::ofstream page(folder / "printing.txt", std::ios::binary);
    for (int i = 1; i <= 60; ++i) page << "Line " << i << " of a page file\twith a tab in it\r\n";
    return folder;
}

bool fail(const char* what) {
    std::fprintf(stderr, "benchmark: %s\n", what);
    return false;
}

}  // namespace

int main() {
    auto library = make_library();
    resident_pc t(" C:", library.string());
    if (!t.m.ended.kept_resident) return fail("TOPICPOP did not stay resident"), 1;
    const uint16_t paragraphs_kept = t.m.ended.paragraphs_kept;
    t.foreground(small_program::computing);

    // Mark the resident stack, so its deepest use shows afterwards.
    const uint16_t stack_bottom = t.symbols["__stack_bottom"];
    const uint16_t stack_start = t.word(RB_RESIDENT_STACK + 2);
    constexpr uint8_t untouched = 0xA5;
    for (uint16_t at = stack_bottom; at < stack_start; ++at) t.m.pc.write8(pc_model::linear(t.psp, at), untouched);

    const uint64_t at_hot_key = t.m.instructions;
    if (!t.pop_up_on_next_tick() || !t.main_menu_shown()) return fail("no main menu"), 1;
    const uint64_t to_main_menu = t.m.instructions - at_hot_key;

    t.keys = {0x3C00};  // F2: the page file
    if (!t.run_until_waiting()) return fail("no page"), 1;
    std::map<uint8_t, uint32_t> page_turn;
    t.also_on_dos_call = [&](pc_machine&, const pc_registers& r) { ++page_turn[r.ah()]; };
    t.keys = {0x5100};  // PgDn
    if (!t.run_until_waiting()) return fail("no second page"), 1;
    t.also_on_dos_call = nullptr;

    // The rest of the browser's deep paths: more pages, back, a sub-menu, a
    // missing menu's error box, the home menu.
    t.keys = {0x5100, 0x5100, 0x4900, 0x4B00, 0x3B00, 0x4B00, 0x3F00, 0x011B, 0x4700};
    if (!t.run_until_waiting()) return fail("the tour did not finish"), 1;
    t.leave_pop_up();

    uint16_t deepest = stack_start;
    for (uint16_t at = stack_bottom; at < stack_start; ++at)
        if (t.m.pc.read8(pc_model::linear(t.psp, at)) != untouched) {
            deepest = at;
            break;
        }

    uint32_t page_turn_calls = 0;
    std::string by_function;
    for (auto [function, count] : page_turn) {
        page_turn_calls += count;
        char part[32];
        std::snprintf(part, sizeof part, "%s%02Xh x%u", by_function.empty() ? "" : ", ", function, count);
        by_function += part;
    }
    std::printf("TOPICPOP.COM size:            %zu bytes\n", topicpop_com().size());
    std::printf("kept resident:                %u bytes (%u paragraphs)\n", paragraphs_kept * 16u,
                paragraphs_kept);
    std::printf("hot key to main menu:         %llu instructions\n", (unsigned long long)to_main_menu);
    std::printf("DOS calls of one page turn:   %u (%s)\n", page_turn_calls, by_function.c_str());
    std::printf("resident stack used at most:  %u of %u bytes\n", unsigned(stack_start - deepest),
                unsigned(stack_start - stack_bottom));
    std::filesystem::remove_all(library);
    return 0;
}
