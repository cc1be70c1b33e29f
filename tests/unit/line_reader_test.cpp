// The line reader against the PC model's files: line ends, long lines,
// pending bytes, the closing 1Ah, positions, tabs and opening by name.
#include "helpfiles/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "helpfiles_fixture.h"
#include "platform/platform.h"

namespace {

class LineReader : public help_library_test {
protected:
    // Every line of the file as read_line returns it, up to its NUL, read
    // with one read request and at most one seek each.
    std::vector<std::string> lines_of(const std::string& bytes, uint16_t length = 98) {
        write_file("t.txt", bytes);
        uint16_t handle = open_reader_file("C:\\HELP\\t.txt");
        EXPECT_NE(handle, 0);
        std::vector<std::string> lines;
        std::vector<char> buffer(length + 2);
        for (;;) {
            uint32_t reads = host_pc.dos_calls[0x3F], seeks = host_pc.dos_calls[0x42];
            char* line = read_line(buffer.data(), length, handle);
            EXPECT_EQ(host_pc.dos_calls[0x3F] - reads, 1u);
            EXPECT_LE(host_pc.dos_calls[0x42] - seeks, 1u);
            if (!line) break;
            EXPECT_EQ(line, buffer.data());
            lines.push_back(line);
            if (lines.size() > 2000) break;
        }
        dos_close_file(handle);
        EXPECT_EQ(host_pc.open_handles(), 0u);
        return lines;
    }
};

using lines = std::vector<std::string>;

TEST_F(LineReader, LineEnds) {
    struct {
        std::string bytes;
        lines expected;
    } cases[] = {
        {"", {}},
        {"ab\r\ncd\n", {"ab\n", "cd\n"}},
        {"ab\r\ncd", {"ab\n", "cd\n"}},
        {"a\rb\r\n", {"a\rb\n"}},
        {"\n\r\n\n", {"\n", "\n", "\n"}},
        {"\r", {"\r\n"}},
        // A NUL ends the line's text, but the line still ends at its LF.
        {std::string("a\0b\nc\n", 6), {"a", "c\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

// Only a 1Ah that is the file's last byte straight behind a line end goes,
// wherever the reads happen to fall.
TEST_F(LineReader, ClosingEndOfFileByteIsNoLine) {
    struct {
        std::string bytes;
        lines expected;
    } cases[] = {
        {"ab\r\n\x1A", {"ab\n"}},
        {"ab\n\x1A", {"ab\n"}},
        {text(95) + "\r\n\x1A", {text(95) + "\n"}},  // the 1Ah is the last byte of a full read
        {text(96) + "\r\n\x1A", {text(96) + "\n"}},  // the line end fills the read: 1Ah read alone
        {text(98) + "\x1A", {text(98) + "\n", "\x1A\n"}},  // behind a split, not a line end
        {"\x1A", {"\x1A\n"}},
        {"ab\r\n\x1A\x1A", {"ab\n", "\x1A\x1A\n"}},
        {"ab\r\n\x1A" "cd", {"ab\n", "\x1A" "cd\n"}},
        {"\x1A\r\nab", {"\x1A\n", "ab\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

// Lines whose line end ends 4, 3, 1 and 0 bytes short of a 98-byte read, and
// the ones that do not fit: every byte behind a line end comes back whole.
TEST_F(LineReader, LongLinesSplitAndPendingBytesComeBack) {
    const std::string next = "next line\r\n";
    struct {
        std::string bytes;
        uint16_t length;
        lines expected;
    } cases[] = {
        {text(94) + "\r\n" + next, 98, {text(94) + "\n", "next line\n"}},
        {text(95) + "\r\n" + next, 98, {text(95) + "\n", "next line\n"}},
        {text(96) + "\r\n" + next, 98, {text(96) + "\n", "next line\n"}},
        {text(97) + "\n" + next, 98, {text(97) + "\n", "next line\n"}},
        {text(97) + "\r\n" + next, 98, {text(97) + "\r\n", "\n", "next line\n"}},
        {text(98) + "\r\n" + next, 98, {text(98) + "\n", "\n", "next line\n"}},
        {text(250) + "\n", 98, {text(98) + "\n", text(98) + "\n", text(54) + "\n"}},
        {text(66) + "\r\n" + next, 68, {text(66) + "\n", "next line\n"}},
        {text(67) + "\r\n" + next, 68, {text(67) + "\r\n", "\n", "next line\n"}},
        {text(150) + "\n", 68, {text(68) + "\n", text(68) + "\n", text(14) + "\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes, c.length), c.expected) << c.bytes.size();
}

TEST_F(LineReader, PendingBytesAndLogicalPosition) {
    write_file("t.txt", "ab\r\ncd\n");
    uint16_t handle = open_reader_file("C:\\HELP\\t.txt");
    char buffer[100];
    EXPECT_STREQ(read_line(buffer, 98, handle), "ab\n");
    EXPECT_EQ(line_reader.unread_count, 3);
    EXPECT_EQ(logical_tell(handle), 4);
    EXPECT_STREQ(read_line(buffer, 98, handle), "cd\n");
    EXPECT_EQ(line_reader.unread_count, 0);
    EXPECT_EQ(read_line(buffer, 98, handle), nullptr);
    dos_close_file(handle);
    // A new open forgets what the last file left pending.
    line_reader.unread_count = 7;
    EXPECT_EQ(open_reader_file("C:\\HELP\\none.txt"), 0);
    EXPECT_EQ(line_reader.unread_count, 0);
    EXPECT_EQ(logical_tell(handle), -1);  // the handle is closed
}

// Line starts beyond 32,767 and 65,535, with the pending count taken off
// the whole 32-bit position, and a seek there from the start.
TEST_F(LineReader, PositionsBeyondSixteenBits) {
    std::string bytes;
    std::vector<int32_t> starts;
    for (int i = 0; bytes.size() < 70000; ++i) {
        starts.push_back(int32_t(bytes.size()));
        bytes += "line " + std::to_string(i) + text(size_t(i % 7)) + "\r\n";
    }
    write_file("big.txt", bytes);
    uint16_t handle = open_reader_file("C:\\HELP\\big.txt");
    char buffer[100];
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        ASSERT_NE(read_line(buffer, 98, handle), nullptr);
        ASSERT_EQ(logical_tell(handle), starts[i + 1]) << i;
    }
    dos_close_file(handle);

    for (size_t i : {size_t(3100), starts.size() - 2}) {
        ASSERT_GT(starts[i], i == 3100 ? 32767 : 65535);
        handle = open_reader_file("C:\\HELP\\big.txt");
        dos_move_file_pointer(handle, dos_from_start, starts[i]);
        std::string expected = "line " + std::to_string(i) + text(i % 7) + "\n";
        char* line = read_line(buffer, 98, handle);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::string(line), expected);
        dos_close_file(handle);
    }
}

TEST_F(LineReader, ExpandTabs) {
    struct {
        std::string source;
        uint16_t width;
        std::string expected;
    } cases[] = {
        {"\tx\n", 70, text(8, ' ') + "x\n"},
        {"1234567\tx\n", 70, "1234567 x\n"},
        {"12345678\tx\n", 70, "12345678" + text(8, ' ') + "x\n"},
        {"\x89x\n", 70, text(8, ' ') + "x\n"},
        {text(68) + "\tx\n", 70, text(68) + "  "},
        {text(70) + "\n", 70, text(70)},
        {text(69) + "\n", 70, text(69) + "\n"},
        {"a\tb\n", 50, "a       b\n"},
        {text(48) + "\t\n", 50, text(48) + "  "},
        {"\n", 70, "\n"},
        {"", 70, ""},
    };
    for (const auto& c : cases) {
        std::string destination(c.width + 1u + 4u, '#');
        expand_tabs(destination.data(), c.source.c_str(), c.width);
        EXPECT_STREQ(destination.c_str(), c.expected.c_str()) << c.source;
        EXPECT_EQ(destination.substr(c.width + 1), "####");  // nothing behind width + 1 bytes
    }
}

TEST_F(LineReader, OpenHelpFileByName) {
    write_file("intro.txt", "x");
    uint16_t handle = open_help_file("intro.txt");
    EXPECT_NE(handle, 0);
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\intro.txt");
    dos_close_file(handle);

    EXPECT_TRUE(reports_open_failure([] { open_help_file("gone.txt"); }));
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\gone.txt");
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

// A name too long for a file_name field is reported without asking DOS;
// help_path shows it as the field holds it, cut and marked, which always
// fits behind the longest directory.
TEST_F(LineReader, LongNamesAreReportedNotOpened) {
    write_file("averyverylongname.txt", "x");
    write_file("averyver.txt", "x");
    struct {
        std::string directory;
        const char* name;
        std::string shown;
    } cases[] = {
        {"C:\\HELP", "averyverylongname.txt", "C:\\HELP\\averyverylo>"},
        {"C:\\HELP", "averyverylo>", "C:\\HELP\\averyverylo>"},
        {"C:\\HELP", "averyver\\averyver.txt", "C:\\HELP\\averyver\\av>"},
        {"C:\\" + text(69, 'D'), "averyverylongname.txt", "C:\\" + text(69, 'D') + "\\averyverylo>"},
    };
    for (const auto& c : cases) {
        set_help_directory(c.directory);
        host_pc.dos_calls.fill(0);
        EXPECT_TRUE(reports_open_failure([&] { open_help_file(c.name); })) << c.name;
        EXPECT_EQ(host_pc.dos_calls[0x3D], 0u);
        EXPECT_EQ(std::string(help_files.help_path), c.shown);
    }
}

// Only names that DOS reads as written are offered to it: DOS drops blanks
// and cuts a part to 8 and 3 characters, and opens its devices for these
// names in any folder, whatever the extension; CON would read the keyboard
// and echo onto the foreground's screen.
TEST_F(LineReader, OnlyExactDosNamesAreOpened) {
    const char* refused[] = {
        // devices, in any case, with any extension, in any part
        "con", "CON", "Con.txt", "aux", "AUX.MNU", "prn", "nul", "com1", "COM9.x", "com1.txt", "lpt1", "Lpt9",
        "lpt9", "clock$", "CLOCK$", "CLOCK$.txt", "sub\\con", "sub\\nul.txt", "con\\x.txt",
        // what DOS would read differently: blanks, parts longer than 8.3
        "con :console", "nul :x", "con ", " con", "x .txt", "a b.txt", "introduction", "readme.text",
        "abcdefghi", "a.b.mnu", "a..b", "x.", ".txt", ".", "..", "..\\x.txt", "sub\\", "\\x.txt", "a\\\\b",
        // characters DOS refuses in names, the cut-name mark among them
        "a\"b", "a*b", "a+b", "a,b", "a/b", "c:nul", "a;b", "a<b", "a=b", "a>b", "a?b", "a[b", "a]b", "a|b",
        "a\tb", "a\x01", "\x7f\x20"};
    for (const char* name : refused) {
        host_pc.dos_calls.fill(0);
        EXPECT_FALSE(is_openable_name(name)) << name;
        EXPECT_TRUE(reports_open_failure([&] { open_help_file(name); })) << name;
        EXPECT_EQ(host_pc.dos_calls[0x3D], 0u) << name;
        EXPECT_EQ(std::string(help_files.help_path), std::string("C:\\HELP\\") + name);
    }
    std::filesystem::create_directory(root / "HELP" / "sub");
    const char* opened[] = {"console", "icon.txt", "a.con", "conx", "co", "com", "com0", "com10", "comx.txt",
                            "lpt", "lpt0", "nul2", "clock", "clock.txt", "prn$", "aux-1.txt", "a", "a.b",
                            "abcdefgh.txt", "ABCDEFGH.TXT", "12345678", "sub\\deep.txt", "sub\\x",
                            "!#$%&'().-@^", "_`{}~.\x7f", "\x80\xff\xe1.\x9a", "caf\x82.txt"};
    for (const char* name : opened) {
        std::string host_name = name;
        std::replace(host_name.begin(), host_name.end(), '\\', '/');
        write_file(host_name, "x");
        EXPECT_TRUE(is_openable_name(name)) << name;
        dos_close_file(open_help_file(name));
    }
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

// A driver adds devices that no list of names holds, and DOS opens each by
// its name in every folder, ahead of a file of that name: what DOS opened is
// asked, and a device is closed again and reported as a file not opened.
// So is one that DOS cannot tell of.
TEST_F(LineReader, WhatDosOpensAsADeviceIsClosedAndReported) {
    std::filesystem::create_directory(root / "HELP" / "sub");
    write_file("xmsxxxx0", "a file the device hides");
    const char* devices[] = {"xmsxxxx0", "XMSXXXX0", "emmxxxx0.txt", "EmmXXXX0.MNU", "sub\\xmsxxxx0", "no\\emmxxxx0"};
    for (const char* name : devices) {
        SCOPED_TRACE(name);
        host_pc.dos_calls.fill(0);
        EXPECT_TRUE(is_openable_name(name));  // the name alone cannot tell
        EXPECT_TRUE(reports_open_failure([&] { open_help_file(name); }));
        EXPECT_EQ(host_pc.dos_calls[0x3D], 1u);
        EXPECT_EQ(host_pc.dos_calls[0x44], 1u);
        EXPECT_EQ(host_pc.dos_calls[0x3E], 1u);
        EXPECT_EQ(host_pc.dos_calls[0x3F], 0u);
        EXPECT_EQ(host_pc.open_handles(), 0u);
        EXPECT_EQ(std::string(help_files.help_path), std::string("C:\\HELP\\") + name);
    }
    write_file("t.txt", "a file\n");
    host_pc.fault = {.kind = file_call::device_query, .nth = 1, .error = 6};
    EXPECT_TRUE(reports_open_failure([] { open_help_file("t.txt"); }));
    EXPECT_EQ(host_pc.open_handles(), 0u);
    // A file is kept open, once asked about.
    host_pc.dos_calls.fill(0);
    uint16_t handle = open_help_file("t.txt");
    EXPECT_EQ(host_pc.dos_calls[0x44], 1u);
    char buffer[20];
    EXPECT_STREQ(read_line(buffer, 18, handle), "a file\n");
    dos_close_file(handle);
}

TEST_F(LineReader, StoreFileNameCutsWithMark) {
    file_name field;
    store_file_name(field, "abcdefgh.txt");
    EXPECT_STREQ(field, "abcdefgh.txt");
    store_file_name(field, "abcdefghi.txt");
    EXPECT_STREQ(field, "abcdefghi.t>");
}

}  // namespace
