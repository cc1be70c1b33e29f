// Page files: pages of ten lines, page breaks and end lines, paging both
// ways over remembered offsets, and what a failed open leaves.
#include "helpfiles/page_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfiles/menu_file.h"
#include "helpfiles_fixture.h"

namespace {

using page = std::vector<std::string>;
using pages = std::vector<page>;

// Lines first..last, each "line N" with CR LF.
std::string numbered(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

page lines_numbered(int first, int last) {
    page p;
    for (int i = first; i <= last; ++i) p.push_back("line " + std::to_string(i));
    return p;
}

class PageFile : public help_library_test {
protected:
    // The page on screen: the entries up to the first empty one, each
    // without the LF that drawing drops.
    static page shown() {
        page p;
        for (int i = 0; i < page_line_count && menu_tables.label_or_page_lines[i][0]; ++i) {
            std::string line = menu_tables.label_or_page_lines[i];
            if (!line.empty() && line.back() == '\n') line.pop_back();
            p.push_back(line);
        }
        return p;
    }
    // Every page that PgDn reaches, from the first.
    pages paged_forward(const char* name) {
        start_page_file(name);
        pages all{shown()};
        while (has_next_page()) {
            next_page(name);
            all.push_back(shown());
        }
        EXPECT_EQ(host_pc.open_handles(), 0u);
        return all;
    }
};

TEST_F(PageFile, PagesReachedForward) {
    struct {
        const char* what;
        std::string bytes;
        pages expected;
    } cases[] = {
        {"25 lines", numbered(1, 25), {lines_numbered(1, 10), lines_numbered(11, 20), lines_numbered(21, 25)}},
        {"exactly ten lines", numbered(1, 10), {lines_numbered(1, 10)}},
        {"ten lines and a page break", numbered(1, 10) + ".pg\r\n", {lines_numbered(1, 10), {}}},
        {"ten lines and an end line", numbered(1, 10) + ".end\r\n", {lines_numbered(1, 10), {}}},
        {"leading and repeated page breaks",
         ".pg\r\n.pg\r\n" + numbered(1, 3) + ".pg\r\n.pgx\r\n" + numbered(4, 5),
         {lines_numbered(1, 3), lines_numbered(4, 5)}},
        {"end line after the last text", numbered(1, 2) + ".end\r\n", {lines_numbered(1, 2)}},
        {"end line where a page begins",
         numbered(1, 1) + ".pg\r\n.end\r\n" + numbered(2, 2),
         {lines_numbered(1, 1), {}, lines_numbered(2, 2)}},
        {"60 lines: five pages", numbered(1, 60),
         {lines_numbered(1, 10), lines_numbered(11, 20), lines_numbered(21, 30), lines_numbered(31, 40),
          lines_numbered(41, 50)}},
        {"empty file", "", {{}}},
        {"blank line, tab, wide and split lines",
         "a\r\n\r\n\tb\r\n" + text(80) + "\r\n" + text(150, 'y') + "\r\n" + numbered(1, 6),
         {{"a", "", "        b", text(70), text(70, 'y'), text(52, 'y'), "line 1", "line 2", "line 3", "line 4"},
          lines_numbered(5, 6)}},
        {"page break and end line only at the very start",
         "a\r\n .pg\r\n.PG\r\nx.end\r\n", {{"a", " .pg", ".PG", "x.end"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("t.txt", c.bytes);
        EXPECT_EQ(paged_forward("t.txt"), c.expected);
    }
}

TEST_F(PageFile, PagingBackAndTheMarks) {
    write_file("t.txt", numbered(1, 25));
    start_page_file("t.txt");
    struct mark {
        int16_t page;
        bool next, previous;
    };
    auto marks = [] { return mark{paging.page_number, has_next_page(), has_previous_page()}; };
    auto same = [](mark a, mark b) { return a.page == b.page && a.next == b.next && a.previous == b.previous; };
    EXPECT_TRUE(same(marks(), {1, true, false}));
    next_page("t.txt");
    EXPECT_TRUE(same(marks(), {2, true, true}));
    next_page("t.txt");
    EXPECT_TRUE(same(marks(), {3, false, true}));
    EXPECT_EQ(shown(), lines_numbered(21, 25));

    // PgDn on the last page and PgUp on the first touch nothing.
    menu_tables.screen_valid = true;
    host_pc.dos_calls.fill(0);
    next_page("t.txt");
    EXPECT_EQ(host_pc.dos_calls[0x3D], 0u);
    EXPECT_EQ(menu_tables.screen_valid, 1);

    previous_page("t.txt");
    EXPECT_TRUE(same(marks(), {2, true, true}));
    EXPECT_EQ(shown(), lines_numbered(11, 20));
    EXPECT_EQ(menu_tables.screen_valid, 0);
    previous_page("t.txt");
    EXPECT_TRUE(same(marks(), {1, true, false}));
    EXPECT_EQ(shown(), lines_numbered(1, 10));

    menu_tables.screen_valid = true;
    host_pc.dos_calls.fill(0);
    previous_page("t.txt");
    EXPECT_EQ(host_pc.dos_calls[0x3D], 0u);
    EXPECT_EQ(menu_tables.screen_valid, 1);
    EXPECT_EQ(paging.page_number, 1);
}

// Paging back does not see ".end": the page shows it and reads on.
TEST_F(PageFile, EndLineIsTextWhenPagingBack) {
    write_file("t.txt", numbered(1, 2) + ".end\r\n" + numbered(3, 4) + ".pg\r\n" + numbered(5, 5));
    start_page_file("t.txt");
    next_page("t.txt");
    EXPECT_EQ(shown(), lines_numbered(3, 4));
    previous_page("t.txt");
    EXPECT_EQ(shown(), (page{"line 1", "line 2", ".end", "line 3", "line 4"}));
    next_page("t.txt");
    next_page("t.txt");
    EXPECT_EQ(shown(), lines_numbered(5, 5));
    EXPECT_FALSE(has_next_page());
}

TEST_F(PageFile, NewFileClearsTheTable) {
    write_file("three.txt", numbered(1, 25));
    write_file("five.txt", numbered(1, 60));
    EXPECT_EQ(paged_forward("three.txt").size(), 3u);
    EXPECT_EQ(paged_forward("five.txt").size(), 5u);
}

// Pages that begin beyond offsets 32,767 and 65,535, reached behind long
// runs of page breaks, are read from where they truly begin.
TEST_F(PageFile, PagesBeyondSixtyFourKilobytes) {
    const std::string breaks = ".pg" + text(57) + "\r\n";
    std::string bytes = "one\r\n" + breaks;
    while (bytes.size() < 40000) bytes += breaks;
    bytes += "two\r\n" + breaks;
    int32_t page_3 = int32_t(bytes.size());
    while (bytes.size() < 70000) bytes += breaks;
    bytes += "three\r\n" + breaks;
    int32_t page_4 = int32_t(bytes.size());
    bytes += "four\r\n";
    write_file("big.txt", bytes);

    EXPECT_EQ(paged_forward("big.txt"), (pages{{"one"}, {"two"}, {"three"}, {"four"}}));
    EXPECT_EQ(paging.page_starts[2], page_3);
    EXPECT_EQ(paging.page_starts[3], page_4);
    EXPECT_GT(page_3, 32767);
    EXPECT_GT(page_4, 65535);
    previous_page("big.txt");
    EXPECT_EQ(shown(), page{"three"});
    previous_page("big.txt");
    EXPECT_EQ(shown(), page{"two"});
}

// A page turn opens the file once, reads each line with one request and
// gives back surplus with at most one seek a line.
TEST_F(PageFile, DosCallsOfOnePageTurn) {
    std::string bytes;
    for (int i = 1; i <= 25; ++i) bytes += text(size_t(i * 3), 'a') + "\r\n";
    write_file("t.txt", bytes);
    start_page_file("t.txt");
    host_pc.dos_calls.fill(0);
    next_page("t.txt");
    EXPECT_EQ(host_pc.dos_calls[0x3D], 1u);
    EXPECT_EQ(host_pc.dos_calls[0x3F], 11u);  // ten lines and the look-ahead
    // The seek to the page start, one give-back a line, and the position.
    EXPECT_LE(host_pc.dos_calls[0x42], 1u + 11u + 1u);
    EXPECT_EQ(host_pc.dos_calls[0x3E], 1u);
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

// A position DOS will not tell ends the file at that page: no page start
// may read as the end marker, so the pages before keep their -PgDn-.
TEST_F(PageFile, FailedPositionQueryEndsThePage) {
    write_file("t.txt", numbered(1, 45));
    start_page_file("t.txt");
    next_page("t.txt");
    host_pc.fault = {.kind = file_call::position_query, .nth = 1, .error = 6};
    next_page("t.txt");
    ASSERT_TRUE(host_pc.fault.struck);
    EXPECT_EQ(shown(), lines_numbered(21, 30));
    EXPECT_FALSE(has_next_page());
    EXPECT_EQ(host_pc.open_handles(), 0u);

    previous_page("t.txt");
    previous_page("t.txt");
    EXPECT_TRUE(has_next_page());
    EXPECT_EQ(paged_forward("t.txt"), (pages{lines_numbered(1, 10), lines_numbered(11, 20), lines_numbered(21, 30),
                                             lines_numbered(31, 40), lines_numbered(41, 45)}));
}

TEST_F(PageFile, OpenFailureLeavesThePaging) {
    write_file("t.txt", numbered(1, 25));
    start_page_file("t.txt");
    next_page("t.txt");
    remove_file("t.txt");
    const std::vector<int32_t> starts(paging.page_starts, paging.page_starts + page_start_count);
    page before = shown();

    EXPECT_TRUE(reports_open_failure([] { next_page("t.txt"); }));
    EXPECT_TRUE(reports_open_failure([] { previous_page("t.txt"); }));
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\t.txt");
    EXPECT_EQ(paging.page_number, 2);
    EXPECT_EQ(std::vector<int32_t>(paging.page_starts, paging.page_starts + page_start_count), starts);
    EXPECT_EQ(shown(), before);

    EXPECT_TRUE(reports_open_failure([] { start_page_file("t.txt"); }));
    EXPECT_EQ(paging.page_number, 0);
    EXPECT_EQ(std::vector<int32_t>(paging.page_starts, paging.page_starts + page_start_count), std::vector<int32_t>(8, 0));
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

}  // namespace
