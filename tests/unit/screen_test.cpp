// Screen access and the pop-up window against the PC model.
#include <gtest/gtest.h>

#include <string>

#include "platform/model/host_pc.h"
#include "resident/resident_block.h"
#include "screen/banner.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "tests/unit/portable_state.h"

namespace {

// A screen whose every cell differs from its neighbours, in character and attribute.
void fill_pattern() {
    // Characters step by 1 along a row and by 7 down a column, modulo 58, so they stay within 'A'
    // to 'z' and are never a blank or a frame character. Cell (3, 8) holds 'A' + 29, which is '^'.
    // Tests compute the same formula to prove that a cell was left alone.
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c)
            host_pc.set_cell(r, c, uint8_t('A' + (r * 7 + c) % 58), uint8_t(0x10 + (r + c) % 0xE0));
}

// Gives each test a patterned screen and the portable code's load state. Tests that loop over
// several windows or screens call SetUp again themselves, since the framework runs it once per
// test.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_pc.reset();
        fill_pattern();
        reset_portable_state();
        // This has to come last: reset_portable_state puts the screen object back to its load
        // state, and with it the video segment chosen before.
        select_video_segment();
    }
};

}  // namespace

namespace {

// The text screens a pop-up may find, each with the buffer the BIOS shows.
struct text_screen {
    const char* what;
    // The BIOS equipment word: bits 4 and 5 give the display, 10b in 0x0021 for 80-column colour
    // and 11b in 0x0031 for monochrome.
    uint16_t equipment;
    uint8_t mode;
    uint16_t segment;
};
// The third row separates mode from adapter: the equipment still says colour, yet the text lies at
// B000h, so code that looked at the equipment word alone would fail it.
const text_screen text_screens[] = {
    {"colour, mode 3", 0x0021, 3, 0xB800},
    {"colour, mode 2", 0x0021, 2, 0xB800},
    {"colour, mode 7 set through the BIOS", 0x0021, 7, 0xB000},
    {"monochrome, mode 7", 0x0031, 7, 0xB000},
};

// Sets the model's fields without a BIOS mode call. The portable code learns of the change only
// when select_video_segment runs next, and the newly shown buffer need not hold the pattern.
void show(const text_screen& screen) {
    host_pc.equipment = screen.equipment;
    host_pc.video_mode = screen.mode;
}

}  // namespace

TEST_F(ScreenTest, TheVideoModeChoosesTheTextBuffer) {
    for (auto shown : text_screens) {
        show(shown);
        select_video_segment();
        EXPECT_EQ(screen.video_segment, shown.segment) << shown.what;
        // The model has to agree, or the BIOS calls and the direct writes would go to different
        // buffers.
        EXPECT_EQ(host_pc.text_segment(), shown.segment) << shown.what;
    }
}

TEST_F(ScreenTest, PutTextStoresCharactersOnlyAndDropsOneLineFeed) {
    host_pc.cursor_position = 0x0102;
    uint8_t attribute = host_pc.attr_at(3, 6);
    put_text(3, 5, "abc\n");
    EXPECT_EQ(host_pc.row_text(3, 5, 7), "abc");
    // The dropped line feed must not blank or overwrite its cell either: column 8 still holds the
    // pattern.
    EXPECT_EQ(host_pc.char_at(3, 8), 'A' + (3 * 7 + 8) % 58);
    EXPECT_EQ(host_pc.attr_at(3, 6), attribute);
    // Only the last line feed goes; the one before it is stored in column 8 as a character, as are
    // the tab and carriage return below.
    put_text(4, 5, "abc\n\n");
    EXPECT_EQ(host_pc.row_text(4, 5, 8), "abc\n");
    put_text(5, 0, "\t\r");
    EXPECT_EQ(host_pc.row_text(5, 0, 1), "\t\r");
    EXPECT_EQ(host_pc.cursor_position, 0x0102);
    // Text that is empty, or empty once its line feed is dropped, must not touch the screen at
    // all, which the write counter shows even where the cells would look the same.
    uint32_t writes = host_pc.screen_writes;
    put_text(6, 0, "");
    put_text(6, 0, "\n");
    EXPECT_EQ(host_pc.screen_writes, writes);
}

TEST_F(ScreenTest, PutTextWrapsRowsAndStopsAtTheLastCell) {
    // Five characters fit in columns 75 to 79, and the other five go on at column 0 of the next
    // row.
    put_text(0, 75, "0123456789");
    EXPECT_EQ(host_pc.row_text(0, 75, 79), "01234");
    EXPECT_EQ(host_pc.row_text(1, 0, 4), "56789");
    // The byte behind the last cell is at offset 4000 of the page. Of "xyz" at column 78 only two
    // characters fit, and the 'z' would land here if the text were not cut off.
    uint8_t beyond = host_pc.read8(host_pc.cell_address(24, 79) + 2);
    put_text(24, 78, "xyz");
    EXPECT_EQ(host_pc.row_text(24, 78, 79), "xy");
    EXPECT_EQ(host_pc.read8(host_pc.cell_address(24, 79) + 2), beyond);
}

TEST_F(ScreenTest, ClearRegionBlanksExactlyTheRectangle) {
    host_pc.cursor_position = 0x1005;
    // Top, left, bottom, right, with both ends included: rows 6 to 11 and columns 11 to 69.
    clear_region(6, 11, 11, 69);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            bool inside = r >= 6 && r <= 11 && c >= 11 && c <= 69;
            if (inside) {
                ASSERT_EQ(host_pc.char_at(r, c), ' ');
                ASSERT_EQ(host_pc.attr_at(r, c), 0x2F);
            } else {
                ASSERT_EQ(host_pc.char_at(r, c), 'A' + (r * 7 + c) % 58) << r << "," << c;
            }
        }
    EXPECT_EQ(host_pc.cursor_position, 0x1005);
}

TEST_F(ScreenTest, CellRoundTripAndTeletypeWrap) {
    set_cursor(7, 9);
    write_cell(0x4E41);
    EXPECT_EQ(read_cell(), 0x4E41);
    EXPECT_EQ(host_pc.cursor_position, 0x0709);
    // The one-argument form takes row and column packed as the BIOS does, row in the high byte:
    // 0x0A4F is row 10, column 79. Writing there takes the cursor to row 11, column 0.
    set_cursor(uint16_t(0x0A4F));
    tty_char('x');
    EXPECT_EQ(host_pc.char_at(10, 79), 'x');
    EXPECT_EQ(host_pc.cursor_position, 0x0B00);
}

namespace {

struct window_case {
    int top, left, bottom, right;
    // It is the left edge plus 6 in each case, whatever the width: 2 + 6 = 8, and the 50
    // characters then end at column 57.
    int banner_first;  // column of the banner's first character
};

const window_case system_windows[] = {{1, 2, 14, 78, 8}, {5, 10, 14, 70, 16}, {8, 11, 14, 69, 17}};

}  // namespace

TEST_F(ScreenTest, WindowFrameBannerAndAttribute) {
    for (auto w : system_windows) {
        SetUp();
        open_window(w.top, w.left, w.bottom, w.right);
        ASSERT_EQ(window.open, 1);
        EXPECT_EQ(host_pc.char_at(w.top, w.left), 0xC9);
        EXPECT_EQ(host_pc.char_at(w.top, w.right), 0xBB);
        EXPECT_EQ(host_pc.char_at(w.bottom, w.left), 0xC8);
        EXPECT_EQ(host_pc.char_at(w.bottom, w.right), 0xBC);
        EXPECT_EQ(host_pc.row_text(w.bottom, w.banner_first, w.banner_first + 49), product_banner);
        for (int c = w.left + 1; c < w.right; ++c) {
            EXPECT_EQ(host_pc.char_at(w.top, c), 0xCD);
            // The bottom edge is a double line except for the 50 columns that the banner covers.
            if (c < w.banner_first || c >= w.banner_first + 50) EXPECT_EQ(host_pc.char_at(w.bottom, c), 0xCD) << c;
        }
        for (int r = w.top + 1; r < w.bottom; ++r) {
            EXPECT_EQ(host_pc.char_at(r, w.left), 0xBA);
            EXPECT_EQ(host_pc.char_at(r, w.right), 0xBA);
            for (int c = w.left + 1; c < w.right; ++c) ASSERT_EQ(host_pc.char_at(r, c), ' ');
        }
        for (int r = w.top; r <= w.bottom; ++r)
            for (int c = w.left; c <= w.right; ++c) ASSERT_EQ(host_pc.attr_at(r, c), 0x2F);
        // The row above the frame keeps its pattern, so neither clearing nor drawing starts a row
        // early.
        EXPECT_EQ(host_pc.char_at(w.top - 1, w.left), 'A' + ((w.top - 1) * 7 + w.left) % 58);
        close_window();
    }
}

// Unlike open_window, draw_box alone changes no attribute, draws no banner and leaves the inside
// as it was, so the whole screen is compared.
TEST_F(ScreenTest, TheFrameDrawsItsCellsAndNoOther) {
    for (auto w : system_windows) {
        SetUp();
        draw_box(w.top, w.left, w.bottom, w.right);
        for (int r = 0; r < screen_rows; ++r)
            for (int c = 0; c < screen_columns; ++c) {
                bool across = (r == w.top || r == w.bottom) && c >= w.left && c <= w.right;
                bool down = (c == w.left || c == w.right) && r >= w.top && r <= w.bottom;
                uint8_t expected = uint8_t('A' + (r * 7 + c) % 58);
                // A corner lies on both a horizontal and a vertical edge, so it is decided before
                // either.
                if (across && down)
                    expected = r == w.top ? (c == w.left ? 0xC9 : 0xBB) : (c == w.left ? 0xC8 : 0xBC);
                else if (across)
                    expected = 0xCD;
                else if (down)
                    expected = 0xBA;
                ASSERT_EQ(host_pc.char_at(r, c), expected) << r << ", " << c;
                ASSERT_EQ(host_pc.attr_at(r, c), 0x10 + (r + c) % 0xE0) << r << ", " << c;  // each keeps its own
            }
    }
}

TEST_F(ScreenTest, CloseRestoresEveryCellAndTheCursor) {
    for (auto screen : text_screens) {
        SCOPED_TRACE(screen.what);
        SetUp();
        show(screen);
        // SetUp drew its pattern before show changed the mode. In mode 7 the buffer is another
        // one, so it is filled again.
        fill_pattern();
        select_video_segment();
        // 25 rows of 80 cells, two bytes each, so attributes are compared along with characters.
        std::array<uint8_t, 4000> before{};
        for (size_t i = 0; i < before.size(); ++i) before[i] = host_pc.read8(host_pc.cell_address(0, 0) + uint32_t(i));
        host_pc.cursor_position = 0x1204;
        uint16_t cursor = host_pc.cursor_position;
        open_window(1, 2, 14, 78);
        EXPECT_EQ(host_pc.row_text(14, 8, 57), product_banner);  // the BIOS's frame and the text on one screen
        put_text(5, 5, "inside");
        // Had this call saved the screen again, it would have kept the first window's contents,
        // and closing could not bring back the original cells.
        open_window(8, 11, 14, 69);  // ignored: the first window stays
        EXPECT_EQ(window.top, 1);
        close_window();
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(host_pc.read8(host_pc.cell_address(0, 0) + uint32_t(i)), before[i]) << i;
        EXPECT_EQ(host_pc.cursor_position, cursor);
        EXPECT_EQ(window.open, 0);
    }
    uint32_t writes = host_pc.screen_writes;
    // A position other than the saved 0x1204, so that a second restore would show.
    host_pc.cursor_position = 0x0101;
    close_window();  // no window: nothing happens
    EXPECT_EQ(host_pc.screen_writes, writes);
    EXPECT_EQ(host_pc.cursor_position, 0x0101);
}

TEST_F(ScreenTest, WindowsTooLargeForTheSaveAreaAreRefused) {
    uint32_t writes = host_pc.screen_writes;
    // The whole screen, 2000 cells, against the 14 x 77 = 1078 of the largest window. A refusal
    // comes before anything is drawn.
    open_window(0, 0, 24, 79);
    open_window(1, 1, 14, 78);  // 14 x 78 cells: one column more than the largest window
    EXPECT_EQ(window.open, 0);
    EXPECT_EQ(host_pc.screen_writes, writes);
}

TEST_F(ScreenTest, CursorIsHiddenForThePopUpAndGivenBack) {
    host_pc.cursor_position = 0x1703;
    host_pc.cursor_shape = 0x0D0E;
    hide_cursor();
    // The block is packed as the assembly lays it out: its fields are read by value.
    EXPECT_EQ(uint16_t(resident_block.saved_cursor_position), 0x1703);
    EXPECT_EQ(uint16_t(resident_block.saved_cursor_shape), 0x0D0E);
    // Bit 5 of the start line, the high byte, is what turns the cursor off for the BIOS; its
    // position stays.
    EXPECT_EQ(host_pc.cursor_shape, 0x2000);
    EXPECT_EQ(host_pc.cursor_position, 0x1703);
    for (auto w : system_windows) {
        open_window(w.top, w.left, w.bottom, w.right);
        EXPECT_EQ(window.cursor, 0x1703);  // every window saves the program's position
        close_window();
        EXPECT_EQ(host_pc.cursor_position, 0x1703);
    }
    // Moved away first, so that restore_cursor has to bring back the position as well as the
    // shape.
    set_cursor(2, 2);
    restore_cursor();
    EXPECT_EQ(host_pc.cursor_shape, 0x0D0E);
    EXPECT_EQ(host_pc.cursor_position, 0x1703);
}
