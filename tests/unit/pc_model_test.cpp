// The PC model's own services, where a mistake would mislead every host test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

namespace {

pc_registers video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc_registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    host_pc.video_service(r);
    return r;
}

}  // namespace

TEST(PcModel, DisplayPagesEachKeepTheirCellsAndCursor) {
    host_pc.reset();
    host_pc.set_cell(0, 0, 'a', 0x07);
    host_pc.cursor_position = 0x0102;
    video(0x0501);
    EXPECT_EQ(host_pc.active_page, 1);
    EXPECT_EQ(host_pc.read8(bda_active_page), 1);
    EXPECT_EQ(host_pc.read16(bda_page_start), 0x1000);
    EXPECT_EQ(video(0x0F00).bh(), 1);
    EXPECT_EQ(host_pc.cell_address(0, 0), pc_model::linear(0xB800, 0x1000));
    EXPECT_EQ(host_pc.cursor_position, 0x0000);  // page 1's own
    // The cursor services take the page in BH; the teletype writes on the page shown.
    EXPECT_EQ(video(0x0300, 0x0000).dx, 0x0102);
    video(0x0200, 0x0100, 0, 0x0304);
    video(0x0E00 | 'x');
    EXPECT_EQ(host_pc.char_at(3, 4), 'x');
    EXPECT_EQ(host_pc.cursor_position, 0x0305);
    video(0x0900 | 'y', 0x0017, 1);
    EXPECT_EQ(host_pc.read8(pc_model::linear(0xB800, 1 * 160 + 2 * 2)), 'y');  // page 0, at its cursor
    EXPECT_EQ(video(0x0800, 0x0000).ax, 0x1779);
    video(0x0500);
    EXPECT_EQ(host_pc.cursor_position, 0x0102);
    EXPECT_EQ(host_pc.char_at(0, 0), 'a');
    EXPECT_EQ(host_pc.char_at(1, 2), 'y');
    video(0x0501);
    EXPECT_EQ(host_pc.cursor_position, 0x0305);
    // Setting a mode shows page 0 again, every cursor at home.
    video(0x0003);
    EXPECT_EQ(host_pc.active_page, 0);
    EXPECT_EQ(host_pc.read16(bda_page_start), 0);
    video(0x0501);
    EXPECT_EQ(host_pc.cursor_position, 0x0000);
    // A monochrome adapter has page 0 alone.
    host_pc.reset();
    host_pc.equipment = 0x0031;
    host_pc.video_mode = 7;
    video(0x0501);
    EXPECT_EQ(host_pc.active_page, 0);
}

TEST(PcModel, ModeSevenShowsAtB000hOnEitherAdapter) {
    struct {
        uint16_t equipment;
        uint8_t mode;
        uint16_t segment;
    } cases[] = {{0x0021, 3, 0xB800}, {0x0021, 2, 0xB800}, {0x0021, 7, 0xB000}, {0x0031, 7, 0xB000}};
    for (auto c : cases) {
        host_pc.reset();
        host_pc.equipment = c.equipment;
        video(c.mode);
        EXPECT_EQ(host_pc.text_segment(), c.segment) << std::hex << c.equipment << " " << int(c.mode);
    }
}

namespace {

// A fresh host folder, removed at the end.
struct host_folder {
    std::filesystem::path path;
    host_folder() {
        std::string top = (std::filesystem::temp_directory_path() / "topicpop-model-XXXXXX").string();
        if (mkdtemp(top.data())) path = top;
    }
    ~host_folder() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
};

}  // namespace

// DOS opens files, and the host may hold anything in a file's place: only
// a regular file opens, and nothing else is read or waited on.
TEST(PcModel, OpensRegularFilesOnly) {
    host_folder folder;
    folder.write("text.txt", "text");
    std::filesystem::create_directory(folder.path / "sub");
    std::filesystem::create_symlink("loop.txt", folder.path / "loop.txt");
    std::filesystem::create_symlink("nowhere", folder.path / "gone.txt");
    std::filesystem::create_symlink("/dev/zero", folder.path / "zero.txt");
    mkfifo((folder.path / "fifo.txt").c_str(), 0644);
    const struct {
        const char* name;
        bool carry;
        uint16_t error;
    } cases[] = {
        {"text.txt", false, 0}, {"sub", true, 5},      {"loop.txt", true, 5}, {"gone.txt", true, 2},
        {"zero.txt", true, 5},  {"fifo.txt", true, 5}, {"none.txt", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_pc.reset();
        host_pc.drive_root = folder.path;
        pc_model::file_result r = host_pc.open_file(std::string("C:\\") + c.name, 0);
        EXPECT_EQ(r.carry, c.carry);
        if (c.carry) EXPECT_EQ(r.ax, c.error);
        EXPECT_EQ(host_pc.open_handles(), c.carry ? 0u : 1u);
        if (!r.carry) host_pc.close_file(r.ax);
    }
}

// A folder mounted on the drive is found under its DOS name, whatever the
// case; of two names that differ only in case, the one asked for.
TEST(PcModel, FindsMountedFoldersAndNamesAsWritten) {
    host_folder folder;
    folder.write("list.txt", "lower");
    folder.write("LIST.TXT", "upper");
    folder.write("Other.Txt", "other");
    host_pc.reset();
    host_pc.drive_root.clear();
    host_pc.mounted_folders = {{"\\HELP", folder.path}};
    bool directory_missing = false;
    EXPECT_EQ(host_pc.resolve("C:\\help\\LIST.TXT", directory_missing), folder.path / "LIST.TXT");
    EXPECT_EQ(host_pc.resolve("C:\\HELP\\list.txt", directory_missing), folder.path / "list.txt");
    EXPECT_EQ(host_pc.resolve("C:\\HELP\\List.Txt", directory_missing), folder.path / "LIST.TXT");
    EXPECT_EQ(host_pc.resolve("C:\\HELP\\..\\HELP\\other.txt", directory_missing), folder.path / "Other.Txt");
    EXPECT_EQ(host_pc.resolve("C:\\HELP\\.", directory_missing), folder.path);
    EXPECT_TRUE(host_pc.resolve("C:\\ELSE\\list.txt", directory_missing).empty());
    EXPECT_TRUE(directory_missing);
    host_pc.mounted_folders.clear();
}

// Reads, moves back and reads again, as the line reader does, across the
// bytes the model holds from the host at a time.
TEST(PcModel, ReadsWhatTheFileHoldsWhereverThePointerMoves) {
    host_folder folder;
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += char('a' + i % 23) + std::string(size_t(i % 7), char('0' + i % 10));
    folder.write("big.txt", bytes);
    host_pc.reset();
    host_pc.drive_root = folder.path;
    uint16_t handle = host_pc.open_file("C:\\big.txt", 0).ax;
    std::string read;
    uint8_t buffer[300];
    int64_t position = 0;
    for (uint16_t count = 1; position < int64_t(bytes.size()); count = uint16_t(count % 299 + 1)) {
        pc_model::file_result r = host_pc.read_file(handle, buffer, count);
        ASSERT_FALSE(r.carry);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(buffer), r.ax), bytes.substr(size_t(position), r.ax));
        // Keep two thirds of what came, and give the rest back.
        int32_t kept = r.ax - r.ax / 3;
        host_pc.move_file_pointer(handle, 1, kept - r.ax);
        position += kept;
        if (r.ax == 0) break;
    }
    EXPECT_EQ(position, int64_t(bytes.size()));
    host_pc.move_file_pointer(handle, 0, 65530);
    EXPECT_EQ(host_pc.read_file(handle, buffer, 12).ax, 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 12), bytes.substr(65530, 12));
    host_pc.close_file(handle);
}

// The keyboard BIOS's state lies in the BIOS data as the AT BIOS keeps it,
// and a byte behind E0h is read as a grey key's, a release too: the right
// Ctrl's and Alt's apart from the left ones, E0h 2Ah and AAh the fake shift.
TEST(PcModel, TheKeyboardReadsTheByteBehindE0hAsAGreyKeys) {
    const struct {
        const char* keys;
        std::vector<uint8_t> scan_codes;
        uint8_t shift_state;  // at 40:17h, after the codes
        uint16_t letter;      // what A gives then
    } cases[] = {
        {"left ctrl down and up", {0x1D, 0x9D}, 0x00, 0x1E61},
        {"both ctrls, the right one let go", {0x1D, 0xE0, 0x1D, 0xE0, 0x9D}, 0x04, 0x1E01},
        {"both ctrls, the left one let go", {0x1D, 0xE0, 0x1D, 0x9D}, 0x04, 0x1E01},
        {"left ctrl let go behind a lone E0h: the right one's release", {0x1D, 0xE0, 0x9D}, 0x04, 0x1E01},
        {"right alt let go behind the left one", {0xE0, 0x38, 0x38, 0xE0, 0xB8}, 0x08, 0x1E00},
        {"shift let go behind a lone E0h: the fake shift's release", {0x2A, 0xE0, 0xAA}, 0x02, 0x1E41},
        {"the grey slash between", {0x2A, 0xE0, 0x35, 0xE0, 0xB5, 0xAA}, 0x00, 0x1E61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        host_pc.reset();
        for (uint8_t code : c.scan_codes) host_pc.keyboard_scan_code(code);
        host_pc.key_buffer.clear();
        EXPECT_EQ(host_pc.read8(bda_shift_state), c.shift_state);
        EXPECT_EQ(host_pc.read8(bda_keyboard_flags) & last_byte_was_e0, 0);
        pc_registers r;
        r.ax = 0x0200;
        host_pc.keyboard_service(r);
        EXPECT_EQ(r.al(), c.shift_state);
        host_pc.keyboard_scan_code(0x1E);
        EXPECT_EQ(host_pc.key_buffer, std::deque<uint16_t>{c.letter});
    }
    host_pc.reset();
    host_pc.keyboard_scan_code(0xE0);
    EXPECT_EQ(host_pc.read8(bda_keyboard_flags), last_byte_was_e0);
}

// Drivers' devices open by name, with any extension, in every folder and
// ahead of a file of the name; 4400h tells them from files.
TEST(PcModel, OpensDriversDevicesInEveryFolderAndTellsThemFromFiles) {
    host_folder folder;
    folder.write("text.txt", "text");
    folder.write("emmxxxx0.txt", "a file the device hides");
    host_pc.reset();
    host_pc.drive_root = folder.path;
    const struct {
        const char* path;
        bool device;
        uint8_t fill;
    } cases[] = {{"C:\\text.txt", false, 0},          {"C:\\XMSXXXX0", true, 0x00},
                 {"C:\\nowhere\\xmsxxxx0.x", true, 0x00}, {"C:\\emmxxxx0.txt", true, 0xF4},
                 {"emmxxxx0", true, 0xF4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        pc_model::file_result open = host_pc.open_file(c.path, 0);
        ASSERT_FALSE(open.carry);
        pc_model::file_result info = host_pc.device_information(open.ax);
        EXPECT_FALSE(info.carry);
        EXPECT_EQ((info.dx & 0x80) != 0, c.device);
        if (c.device) {
            uint8_t buffer[600] = {};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(host_pc.read_file(open.ax, buffer, sizeof buffer).ax, sizeof buffer);
                EXPECT_EQ(std::count(buffer, buffer + sizeof buffer, c.fill), long(sizeof buffer));
            }
        }
        EXPECT_FALSE(host_pc.close_file(open.ax).carry);
    }
    EXPECT_EQ(host_pc.open_handles(), 0u);
    EXPECT_TRUE(host_pc.device_information(5).carry);
}

// DOS 5's allocation: the strategy's fit and area, over the blocks that the
// upper memory's link lets it reach; on failure the largest it could give.
TEST(PcModel, AllocationFollowsTheStrategyAndTheUpperMemoryLink) {
    constexpr uint16_t low = 0x0100, top = 0xA000, upper = 0xD001, upper_end = 0xE000;
    const struct {
        uint16_t strategy;
        bool linked;
        uint16_t paragraphs;
        uint16_t segment;  // 0: refused
        uint16_t largest;  // what the refusal offers
    } cases[] = {
        {0x00, false, 0x100, low, 0},
        {0x02, false, 0x100, top - 1 - 0x100, 0},  // the top of conventional memory
        {0x40, false, 0x100, 0, 0},                // no upper memory reached
        {0x40, true, 0x100, upper, 0},
        {0x42, true, 0x100, upper_end - 0x100, 0},
        {0x41, true, 0x1000, 0, upper_end - upper},
        {0x80, true, 0x100, upper, 0},
        {0x80, true, 0x1000, low, 0},  // too large for upper memory: low
        {0x00, true, 0x100, low, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "strategy " << c.strategy << (c.linked ? ", linked" : "")
                                        << ", " << c.paragraphs << "h paragraphs");
        auto pc = std::make_unique<pc_model>();
        pc->start_memory_chain(low - 1, top, upper - 1, upper_end);
        pc->process = 0x1234;
        pc_registers r;
        r.ax = 0x5803;
        r.bx = c.linked;
        pc->dos_service(r);
        ASSERT_FALSE(r.carry);
        r.ax = 0x5801;
        r.bx = c.strategy;
        pc->dos_service(r);
        ASSERT_FALSE(r.carry);
        r.ax = 0x5800;
        pc->dos_service(r);
        EXPECT_EQ(r.ax, c.strategy);
        r.ax = 0x4800;
        r.bx = c.paragraphs;
        pc->dos_service(r);
        EXPECT_EQ(r.carry, c.segment == 0);
        if (c.segment == 0) {
            EXPECT_EQ(r.ax, 8);
            EXPECT_EQ(r.bx, c.largest);
            continue;
        }
        EXPECT_EQ(r.ax, c.segment);
        const uint32_t header = pc_model::linear(uint16_t(c.segment - 1), 0);
        EXPECT_EQ(pc->read16(header + 1), 0x1234) << "the owner";
        EXPECT_EQ(pc->read16(header + 3), c.paragraphs);
    }
    // A strategy DOS does not know changes nothing.
    auto pc = std::make_unique<pc_model>();
    for (uint16_t strategy : {0x03, 0x43, 0xC0, 0x100}) {
        pc_registers r;
        r.ax = 0x5801;
        r.bx = strategy;
        pc->dos_service(r);
        EXPECT_TRUE(r.carry) << strategy;
    }
    EXPECT_EQ(pc->allocation_strategy, 0);
}
