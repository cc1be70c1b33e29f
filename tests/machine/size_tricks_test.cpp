// The size tricks that rest on where the compiler puts things: each test
// fails once a compiler change moves them, and the trick can go.
#include <gtest/gtest.h>

#include "tests/machine/resident_pc.h"

TEST(SizeTricks, TheMenuLineBufferLiesAtTheStackPointer) {
    resident_pc t;
    t.foreground(small_program::computing);
    t.hot_key();
    ASSERT_EQ(t.m.run_until([&] { return t.popup_requested(); }, 100000), stop_reason::predicate);
    t.m.tick();
    // The first line read is the first line of mainhelp.mnu, by load_menu.
    uint32_t read_line = pc_model::linear(t.psp, t.symbols["read_line(char*, unsigned short)"]);
    ASSERT_EQ(t.m.run_to(read_line, 2'000'000), stop_reason::predicate) << t.m.fault_text;
    // The buffer, in EAX, just above the 32-bit return address.
    EXPECT_EQ(t.m.reg(UC_X86_REG_EAX), t.m.reg(UC_X86_REG_ESP) + 4);
}
