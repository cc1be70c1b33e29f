// Fuzzes the menu and page readers: random file bytes read as a menu file
// and as a page file, the tables held to the reading rules and the sizes of
// their fields, paged forward to the last page and back again.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_library.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "tools/common/open_failure_trap.h"
#include "tests/fuzz/reading_rules.h"

namespace {

// The entries up to the first empty one, as the page screen draws them.
std::vector<std::string> page_shown() {
    std::vector<std::string> lines;
    for (int i = 0; i < page_line_count && menu_tables.label_or_page_lines[i][0]; ++i) {
        FUZZ_CHECK(std::strlen(menu_tables.label_or_page_lines[i]) < display_line_size);
        lines.push_back(menu_tables.label_or_page_lines[i]);
    }
    return lines;
}

void check_menu(const std::string& bytes) {
    write_library_file("m.mnu", bytes);
    load_menu("m.mnu");
    rules::menu expected = rules::menu_of(bytes);
    FUZZ_CHECK(std::strlen(menu_tables.menu_title) < menu_title_size);
    FUZZ_CHECK(menu_tables.menu_title == expected.title);
    for (int i = 0; i < menu_item_count; ++i) {
        FUZZ_CHECK(std::strlen(menu_tables.item_names[i]) < file_name_size);
        FUZZ_CHECK(std::strlen(menu_tables.label_or_page_lines[i]) <= 56);
        FUZZ_CHECK(menu_tables.item_names[i] == expected.names[size_t(i)]);
        FUZZ_CHECK(menu_tables.label_or_page_lines[i] == expected.labels[size_t(i)]);
    }
    FUZZ_CHECK(std::strcmp(menu_tables.current_name, "m.mnu") == 0);
}

void check_pages(const std::string& bytes) {
    write_library_file("p.txt", bytes);
    auto expected = rules::pages_of(bytes);
    start_page_file("p.txt");
    std::vector<std::vector<std::string>> forward{page_shown()};
    while (has_next_page()) {
        FUZZ_CHECK(paging.page_number < last_page);
        next_page("p.txt");
        forward.push_back(page_shown());
    }
    FUZZ_CHECK(forward == expected);
    FUZZ_CHECK(paging.page_number == int16_t(expected.size()));
    // Back to page 1: each page read again from its remembered start, where
    // ".end" is text; page 1 reads as before when it holds none.
    while (has_previous_page()) {
        previous_page("p.txt");
        FUZZ_CHECK(paging.page_number >= 1);
        page_shown();
    }
    FUZZ_CHECK(paging.page_number == 1);
    if (bytes.find(".end") == std::string::npos) FUZZ_CHECK(page_shown() == expected.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    reset_model_over_library();
    // Both files are there, so nothing may fail to open.
    FUZZ_CHECK(!ends_in_open_failure([&] {
        check_menu(bytes);
        check_pages(bytes);
    }));
    FUZZ_CHECK(host_pc.open_handles() == 0);
    return 0;
}
