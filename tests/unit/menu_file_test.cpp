// Menu files read into the menu tables: title, item names, labels, and the
// state an open failure leaves.
#include "helpfiles/menu_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "helpfiles_fixture.h"

namespace {

using five = std::array<std::string, menu_item_count>;

// Compares the menu tables as whole arrays of five strings, so one expectation covers the filled
// entries and the ones that must stay empty.
class MenuFile : public help_library_test {
protected:
    five names() const {
        five n;
        for (int i = 0; i < menu_item_count; ++i) n[i] = menu_tables.item_names[i];
        return n;
    }
    five labels() const {
        five l;
        for (int i = 0; i < menu_item_count; ++i) l[i] = menu_tables.label_or_page_lines[i];
        return l;
    }
};

// An item line is split at its first colon only, so "news.txt:Step 2: what changed" keeps the
// second colon in its label. The name keeps its blanks, and a line without a colon still uses up a
// function key, with no name and nothing behind the dash. A title line is read in pieces of 68
// bytes: ".title:" takes 7, so 61 of 70 filler bytes reach the title and the other 9 become the
// line for F1. With 60 filler bytes the CR is byte 68, and the LF left behind is that line.
TEST_F(MenuFile, TitleItemsAndLabels) {
    struct {
        const char* what;
        std::string bytes;
        // The title keeps its LF, while labels lose theirs.
        std::string title;
        five names;
        // Tabs and the cut at 50 columns count from the text behind the colon; the "F1  - " in
        // front is extra.
        five labels;
    } cases[] = {
        {"title alone", ".title:Help topics\r\n", "Help topics\n", {}, {}},
        {"empty file", "", "", {}, {}},
        {"title and nothing behind", ".title:\r\n", "\n", {}, {}},
        {"other case is an item", ".Title:Help\r\n", "", {".Title"}, {"F1  - Help"}},
        {"leading blank is an item", " .title:Help", "", {" .title"}, {"F1  - Help"}},
        {"a second title line is an item", ".title:A\r\n.title:B\r\n", "A\n",
         {".title"}, {"F1  - B"}},
        {"items",
         ".title:Topics\r\nintro.txt:Introduction\r\nnews.txt:Step 2: what changed\r\n:------\r\n a.txt :Blanks\n",
         "Topics\n",
         {"intro.txt", "news.txt", "", " a.txt "},
         {"F1  - Introduction", "F2  - Step 2: what changed", "F3  - ------", "F4  - Blanks"}},
        {"six items, five used",
         "a:1\nb:2\nc:3\nd:4\ne:5\nf:6\n",
         "",
         {"a", "b", "c", "d", "e"},
         {"F1  - 1", "F2  - 2", "F3  - 3", "F4  - 4", "F5  - 5"}},
        {"lines without a colon keep their place",
         "a.txt:A\r\n\r\nplain line\r\nb.txt:B",
         "",
         {"a.txt", "", "", "b.txt"},
         {"F1  - A", "F2  - ", "F3  - ", "F4  - B"}},
        {"tabs and the cut at 50 columns",
         "a:\tTabbed\r\nb:" + text(60) + "\r\n",
         "",
         {"a", "b"},
         {"F1  -         Tabbed", "F2  - " + text(50)}},
        {"a name too long for the field",
         "averyverylongname.txt:Long\r\nb.txt:B\r\n",
         "",
         {"averyverylo>", "b.txt"},
         {"F1  - Long", "F2  - B"}},
        {"title over 68 bytes: the rest is the first item line",
         ".title:" + text(70) + "\r\nz:Z\r\n",
         text(61) + "\n",
         {"", "z"},
         {"F1  - ", "F2  - Z"}},
        {"title whose CR is its 68th byte",
         ".title:" + text(60) + "\r\nz:Z\r\n",
         text(60) + "\r\n",
         {"", "z"},
         {"F1  - ", "F2  - Z"}},
    };
    // The tables are not reset between cases, so each load must also clear what the case before it
    // left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("t.mnu", c.bytes);
        // Set beforehand, so that the 0 expected below can only come from the load.
        menu_tables.screen_valid = true;
        load_menu("t.mnu");
        EXPECT_EQ(std::string(menu_tables.menu_title), c.title);
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_STREQ(menu_tables.current_name, "t.mnu");
        EXPECT_EQ(menu_tables.screen_valid, 0);
        EXPECT_EQ(host_pc.open_handles(), 0u);
    }
}

TEST_F(MenuFile, OneReadPerLineAndTheFileClosed) {
    write_file("t.mnu", ".title:T\r\na:1\r\nb:2\r\nc:3\r\nd:4\r\ne:5\r\nf:6\r\ng:7\r\n");
    load_menu("t.mnu");
    EXPECT_EQ(host_pc.dos_calls[0x3D], 1u);
    EXPECT_EQ(host_pc.dos_calls[0x3F], 6u);  // the title and five items; the rest is never read
    // Surplus bytes are given back when the next line is read. The first of the six reads has none
    // pending, which leaves five seeks at most.
    EXPECT_LE(host_pc.dos_calls[0x42], 5u);
    EXPECT_EQ(host_pc.dos_calls[0x3E], 1u);
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

// A missing menu leaves the tables as they were, apart from current_name.
TEST_F(MenuFile, OpenFailureChangesOnlyTheName) {
    write_file("mainhelp.mnu", ".title:Main\r\nintro.txt:Introduction\r\n");
    load_menu("mainhelp.mnu");
    menu_tables.screen_valid = true;
    // The failed load ends at the recovery point instead of returning, so the checks below see the
    // tables as they stood when the open failed. Clearing them before the open would lose the menu
    // still in use.
    EXPECT_TRUE(reports_open_failure([] { load_menu("missing.mnu"); }));
    EXPECT_STREQ(menu_tables.current_name, "missing.mnu");
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\missing.mnu");
    EXPECT_STREQ(menu_tables.menu_title, "Main\n");
    EXPECT_EQ(names(), (five{"intro.txt"}));
    EXPECT_EQ(labels(), (five{"F1  - Introduction"}));
    EXPECT_EQ(menu_tables.screen_valid, 1);
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

// Choosing an item whose name was too long fails on that item, never on a
// file whose name DOS would make of it.
TEST_F(MenuFile, ItemWithTooLongNameFailsToOpen) {
    // Two decoys stand beside the menu: averyver.mnu, the name cut to 8 characters, and a host
    // file named exactly like the marked field. Neither may be opened.
    write_file("mainhelp.mnu", "averyverylongname.mnu:Long\r\n");
    write_file("averyver.mnu", "a:A\r\n");
    write_file("averyverylo>", "a:A\r\n");
    load_menu("mainhelp.mnu");
    // Loading mainhelp.mnu opened a file, so the counts restart here; the zero at the end then
    // covers both attempts below.
    host_pc.dos_calls.fill(0);
    EXPECT_TRUE(reports_open_failure([] { load_menu(menu_tables.item_names[0]); }));
    EXPECT_EQ(host_pc.dos_calls[0x3D], 0u);
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\averyverylo>");

    // The same name uncut: current_name holds 11 characters and the mark, just as the item field
    // does.
    EXPECT_TRUE(reports_open_failure([] { load_menu("averyverylongname.mnu"); }));
    EXPECT_STREQ(menu_tables.current_name, "averyverylo>");
    EXPECT_STREQ(help_files.help_path, "C:\\HELP\\averyverylo>");
    EXPECT_EQ(host_pc.dos_calls[0x3D], 0u);
}

}  // namespace
