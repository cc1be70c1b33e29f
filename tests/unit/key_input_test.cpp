// Key input: waiting with idle interrupts, and flushing type-ahead.
#include <gtest/gtest.h>

#include "browser/key_input.h"
#include "platform/model/host_pc.h"

TEST(KeyInput, FlushDropsTypeAheadWithoutIdling) {
    host_pc.reset();
    flush_keys();  // empty: returns at once
    host_pc.type_key(0x1E61);
    host_pc.type_key(0x3B00);
    flush_keys();
    EXPECT_TRUE(host_pc.key_buffer.empty());
    EXPECT_EQ(host_pc.idle_interrupts, 0u);
}

TEST(KeyInput, WaitIssuesIdleInterruptsUntilAKeyArrives) {
    host_pc.reset();
    host_pc.on_idle = [](pc_model& pc) {
        if (pc.idle_interrupts == 25) pc.type_key(0x011B);
    };
    EXPECT_EQ(wait_key(), 0x011B);
    EXPECT_EQ(host_pc.idle_interrupts, 25u);
    EXPECT_EQ(host_pc.key_reads_on_empty, 0u);
    host_pc.type_key(0x5100);  // a waiting key is taken without an idle call
    EXPECT_EQ(wait_key(), 0x5100);
    EXPECT_EQ(host_pc.idle_interrupts, 25u);
}
