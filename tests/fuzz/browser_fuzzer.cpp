// Fuzzes the browser: a random library of menu and page files, random keys
// over several pop-ups, and a DOS file call failed in each; after every key
// no cell outside the open window may have changed, and every pop-up must
// end with the foreground's screen and cursor back and no file open.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "tests/unit/browser_fixture.h"
#include "tests/fuzz/fuzz_library.h"

namespace {

// Menu files and page files under the names the menus can reach.
const char* const library_files[] = {"mainhelp.mnu", "sub.mnu", "deep.mnu", "page.txt", "notes", "INDEX.MNU"};

const uint16_t keys[] = {F1, F2, F3, F4, F5, digit_3, digit_4, digit_5, Home, Left, Right,
                          PgUp, PgDn, CtrlHome, Esc, 0x1E61 /* a */, 0x1C0D /* Enter */};
constexpr int most_pop_ups = 6;
constexpr int most_keys = 40;
constexpr int escapes_to_leave = 8;  // Esc after Esc: a box, a menu, and room to spare

bool tables_in_bounds() {
    for (const auto& line : menu_tables.label_or_page_lines)
        if (std::strlen(line) >= display_line_size) return false;
    for (const auto& name : menu_tables.item_names)
        if (std::strlen(name) >= file_name_size) return false;
    return std::strlen(browser.page_title) < page_title_size && paging.page_number >= 0 && paging.page_number <= last_page &&
           std::strlen(menu_tables.current_name) < file_name_size && std::strlen(help_files.previous_name) < file_name_size &&
           std::strlen(help_files.home_name) < file_name_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    for (const char* name : library_files) std::filesystem::remove(fuzz_library_folder() / name);
    for (const char* name : library_files)
        if (input.ConsumeBool()) write_library_file(name, input.ConsumeRandomLengthString(700));
    reset_state(fuzz_library_folder().c_str(), "C:\\");

    int pop_ups = input.ConsumeIntegralInRange(1, most_pop_ups);
    for (int p = 0; p < pop_ups; ++p) {
        int key_count = input.ConsumeIntegralInRange(0, most_keys);
        file_fault fault;
        fault.kind = file_call(input.ConsumeIntegralInRange<int>(0, int(file_call::close)));
        fault.nth = input.ConsumeIntegralInRange<uint32_t>(1, 60);
        fault.error = input.PickValueInArray({2, 3, 4, 5, 6});
        host_pc.fault = fault;
        int typed = 0, escapes = 0;
        host_pc.on_idle = [&](pc_model& pc) {
            FUZZ_CHECK(only_the_window_changed());
            FUZZ_CHECK(tables_in_bounds());
            if (typed < key_count && input.remaining_bytes()) {
                ++typed;
                pc.type_key(input.PickValueInArray(keys));
                return;
            }
            FUZZ_CHECK(++escapes <= escapes_to_leave);  // the pop-up can always be left
            pc.type_key(Esc);
        };
        browse_help();
        FUZZ_CHECK(window.open == 0);
        FUZZ_CHECK(only_the_window_changed());
        FUZZ_CHECK(host_pc.cursor_position == background_cursor);
        FUZZ_CHECK(host_pc.cursor_shape == 0x0607);
        FUZZ_CHECK(host_pc.open_handles() == 0);
        FUZZ_CHECK(!host_pc.starved);
    }
    return 0;
}
