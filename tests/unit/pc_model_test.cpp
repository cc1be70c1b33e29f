// The PC model's own services, where a mistake would mislead every host test.
#include <gtest/gtest.h>

#include <string>

#include "platform/model/host_pc.h"

TEST(PcModel, ScrollMovesTheWindowBothWaysAndBlanksWhatItLeaves) {
    // Rows 0..5, columns 1..4, around the window of rows 1..4 and columns 2..3.
    struct {
        uint16_t ax;
        const char* after;
    } cases[] = {
        {0x0601, "aaaa|bccb|cddc|deed|e  e|ffff"},
        {0x0603, "aaaa|beeb|c  c|d  d|e  e|ffff"},
        {0x0701, "aaaa|b  b|cbbc|dccd|edde|ffff"},
        {0x0600, "aaaa|b  b|c  c|d  d|e  e|ffff"},  // 0 lines blank it
        {0x0709, "aaaa|b  b|c  c|d  d|e  e|ffff"},  // as do more than it has
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.ax);
        host_pc.reset();
        for (int r = 0; r < screen_rows; ++r)
            for (int col = 0; col < screen_columns; ++col) host_pc.set_cell(r, col, uint8_t('a' + r), 0x07);
        pc_registers regs;
        regs.ax = c.ax;
        regs.bx = 0x1E00;
        regs.cx = 0x0102;
        regs.dx = 0x0403;
        host_pc.video_service(regs);
        std::string after;
        for (int r = 0; r <= 5; ++r) after += (r ? "|" : "") + host_pc.row_text(r, 1, 4);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(host_pc.screen_writes, 1u);
        for (int r = 1; r <= 4; ++r)
            for (int col = 2; col <= 3; ++col)
                EXPECT_EQ(host_pc.attr_at(r, col), host_pc.char_at(r, col) == ' ' ? 0x1E : 0x07) << r << ", " << col;
    }
}
