// The check of TOPICPOP's kept block against its own image: it holds for the
// block installation keeps, and it notices each way a block can fall short.
#include <gtest/gtest.h>

#include <functional>

#include "tests/machine/footprint.h"
#include "tests/machine/resident_pc.h"
#include "tests/machine/tour.h"

namespace {

image_section& section(symbol_table& image, const std::string& name) {
    for (image_section& s : image.sections)
        if (s.name == name) return s;
    throw std::out_of_range("no section " + name);
}

}  // namespace

TEST(Footprint, TheBlockKeptHoldsTheResidentProgramAndNotStartUp) {
    resident_pc t;
    ASSERT_TRUE(t.m.ended.kept_resident);
    const uint16_t kept = t.m.ended.paragraphs_kept, stack = t.word(RB_RESIDENT_STACK + 2);
    EXPECT_EQ(footprint_faults(t.symbols, kept, stack), std::vector<std::string>{});
    EXPECT_EQ(kept, t.symbols["__kept_paragraphs"]);

    struct {
        const char* fault;
        uint16_t paragraphs_fewer;
        std::function<void(symbol_table&)> change;
    } cases[] = {
        {"one paragraph too few", 1, [](symbol_table&) {}},
        {"a resident section behind start-up's",
         0, [](symbol_table& image) { image.sections.push_back({".late", 0xA000, 2}); }},
        {"a resident section over the environment segment's word",
         0, [](symbol_table& image) { image.sections.push_back({".early", 0x2C, 2}); }},
        {"start-up's part over the kept end",
         0, [&](symbol_table& image) { section(image, transient_section).address = kept * 16u - 2; }},
        {"start-up's part into DOS's stack",
         0, [](symbol_table& image) { section(image, transient_section).address = 0xFFF0; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fault);
        symbol_table image = t.symbols;
        c.change(image);
        EXPECT_FALSE(footprint_faults(image, kept - c.paragraphs_fewer, stack).empty());
    }
    // The pop-up's stack word outside the stack area, below it or on its top.
    for (uint16_t wrong : {uint16_t(t.symbols["__stack_bottom"] - 2), t.symbols["__stack_top"]}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(footprint_faults(t.symbols, kept, wrong).empty());
    }
}

// Beyond the deepest use the tour finds, room for the BIOS, other resident
// programs and nested interrupts.
TEST(Footprint, ThePopUpStackLeaves512BytesBeyondItsDeepestUse) {
    tour_figures f = take_tour();
    ASSERT_TRUE(f.finished) << f.failure;
    EXPECT_GT(f.deepest_stack_use, 0);
    EXPECT_GE(f.stack_area, f.deepest_stack_use + 512) << "deepest use " << f.deepest_stack_use;
}
