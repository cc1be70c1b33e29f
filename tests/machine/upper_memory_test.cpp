// Where the real TOPICPOP.COM puts its copy: into an upper memory block
// where DOS 5 or later gives one, else where DOS loaded it; and that copy
// found by a second start and removed by /U, the allocation strategy and
// the upper memory's link as found after each.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"
#include "tests/machine/started_again.h"

namespace {

constexpr uint16_t upper_start = 0xD000, upper_program = upper_start + 1;
using area = pc_model::memory_area;

// Where the copy ends up.
enum class home { low, moved_high, loaded_high };

struct set_up {
    const char* name;
    uint8_t dos;
    uint16_t upper_paragraphs;  // of the free upper memory block; none with 0
    const char* tail;
    bool load_high;             // started in upper memory, as LH starts it
    uint16_t strategy;          // and the link, as DOS has them when TOPICPOP starts
    bool linked;
    home expected;
};

}  // namespace

TEST(UpperMemory, TheCopyGoesHighWhereDosHasUpperMemoryAndIsFoundAndRemovedThere) {
    const uint16_t kept = topicpop_symbols()["__kept_paragraphs"];
    const set_up set_ups[] = {
        {"the move", 5, 0x1000, " C:", false, 0x00, false, home::moved_high},
        {"the move, found linked and taking the last fit", 5, 0x1000, " C:", false, 0x02, true,
         home::moved_high},
        {"the move into a block just large enough", 5, kept, " C:", false, 0x01, false, home::moved_high},
        {"/L", 5, 0x1000, " /l C:", false, 0x00, false, home::low},
        {"too little upper memory", 5, uint16_t(kept - 1), " C:", false, 0x80, false, home::low},
        {"no upper memory", 5, 0, " C:", false, 0x00, false, home::low},
        {"DOS 3", 3, 0x1000, " C:", false, 0x00, false, home::low},
        {"LH", 5, 0x1000, " C:", true, 0x80, true, home::loaded_high},
    };
    for (const set_up& s : set_ups) {
        SCOPED_TRACE(s.name);
        resident_pc t(resident_pc::no_installation);
        pc_model& pc = t.m.pc;
        pc.dos_major_version = s.dos;
        if (s.upper_paragraphs)
            pc.start_memory_chain(environment_segment - 1, memory_top_segment, upper_start,
                                  uint16_t(upper_program + s.upper_paragraphs));
        pc.allocation_strategy = s.strategy;
        if (s.linked) {
            pc_registers link;
            link.ax = 0x5803;
            link.bx = 1;
            pc.dos_service(link);
            ASSERT_FALSE(link.carry);
        }
        const uint32_t conventional_before = pc.free_paragraphs(area::conventional);
        const uint32_t upper_before = pc.free_paragraphs(area::upper);
        const std::vector<uint32_t> vectors_before = vectors(t.m);
        const uint32_t link_calls_before = pc.dos_calls[0x58];
        auto as_found = [&](const char* after) {
            EXPECT_EQ(pc.allocation_strategy, s.strategy) << after;
            EXPECT_EQ(pc.upper_memory_linked, s.linked) << after;
            if (s.dos < 5) EXPECT_EQ(pc.dos_calls[0x58], link_calls_before) << after;
        };

        const size_t printed = t.m.teletype.size();
        const uint16_t loaded = s.load_high ? upper_program : first_program_segment;
        t.install(s.tail, loaded);
        const std::string said = t.m.teletype.substr(printed);
        const uint32_t conventional_resident = pc.free_paragraphs(area::conventional);
        const uint32_t upper_resident = pc.free_paragraphs(area::upper);
        ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 0);
        as_found("the first start");
        const uint16_t copy = t.psp;
        for (uint32_t v : vectors(t.m)) EXPECT_EQ(v >> 16, copy);
        // One block, the kept one, in the memory expected; the other's free
        // memory as it was. High, not a byte of conventional memory: no
        // block, no environment, no stub.
        const bool high = s.expected != home::low;
        std::vector<uint16_t> held;
        for (const pc_model::memory_block& b : pc.memory_chain()) {
            if (b.owner == copy || b.owner == loaded) held.push_back(b.paragraphs);
            if (b.owner == copy) EXPECT_EQ(pc.in_upper_memory(b.header), high);
        }
        EXPECT_EQ(held, std::vector<uint16_t>{kept});
        EXPECT_EQ(pc.free_paragraphs(high ? area::conventional : area::upper), high ? conventional_before : upper_before);
        EXPECT_EQ(t.m.ended.kept_resident, s.expected != home::moved_high);
        switch (s.expected) {
        case home::low:
        case home::loaded_high:
            EXPECT_EQ(copy, loaded);
            EXPECT_EQ(said.find("upper memory"), std::string::npos);
            break;
        case home::moved_high: {
            EXPECT_GE(copy, upper_program);
            const uint16_t header = uint16_t(copy - 1);
            EXPECT_EQ(pc.read16(pc_model::linear(header, 1)), copy) << "its block owns itself";
            EXPECT_EQ(pc.block_name(header), "TOPICPOP");
            // The prefix names its own block.
            EXPECT_EQ(t.m.read16(copy, 0x02), copy + kept);
            EXPECT_EQ(t.m.read16(copy, 0x36), copy);
            EXPECT_EQ(t.m.read16(copy, 0x2C), 0) << "the environment";
            char line[80];
            std::snprintf(line, sizeof line, "TopicPop is resident in upper memory at segment %04Xh.\r\n", copy);
            EXPECT_EQ(said.substr(said.size() - std::string(line).size()), line);
            break;
        }
        }

        // A pop-up over a program loaded where TOPICPOP was: the main menu,
        // and nothing of the program changed. A copy that kept the old
        // segment anywhere would read or write the program's memory.
        const uint16_t fg = t.steady_foreground(0);
        ASSERT_TRUE(t.to_loop_head(fg));
        const foreground_state before = capture_foreground(t.m);
        ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
        EXPECT_TRUE(t.main_menu_shown());
        ASSERT_TRUE(t.leave_pop_up());
        ASSERT_TRUE(t.to_loop_head(fg));
        EXPECT_EQ(foreground_difference(before, capture_foreground(t.m), copy, kept), "");
        EXPECT_EQ(t.m.stub_calls[3], 0u) << "an INT 3 where TOPICPOP was loaded ran";

        // Started again: the copy found, wherever it is, reads the new folder.
        run_again again(t.m, " C:\\OTHER");
        ASSERT_EQ(again.reason, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 0);
        EXPECT_FALSE(t.m.ended.kept_resident);
        EXPECT_EQ(help_path_of(t), "C:\\OTHER\\");
        EXPECT_EQ(pc.free_paragraphs(area::conventional), conventional_resident);
        EXPECT_EQ(pc.free_paragraphs(area::upper), upper_resident);
        as_found("the second start");

        // /U: the vectors and all memory, the upper block too, as before the first start.
        run_again removal(t.m, " /U");
        ASSERT_EQ(removal.reason, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 0);
        EXPECT_NE(removal.printed.find("TopicPop was removed from memory."), std::string::npos);
        EXPECT_EQ(vectors(t.m), vectors_before);
        EXPECT_EQ(pc.free_paragraphs(area::conventional), conventional_before);
        EXPECT_EQ(pc.free_paragraphs(area::upper), upper_before);
        as_found("/U");
    }
}
