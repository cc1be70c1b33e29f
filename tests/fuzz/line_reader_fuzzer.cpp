// Fuzzes the line reader: random file bytes read with random limits, each
// line, position and tab expansion held to the reading rules.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_library.h"
#include "helpfiles/line_reader.h"
#include "platform/platform.h"
#include "tests/fuzz/reading_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The two limits the readers use, and any other from 1 to 200.
    uint16_t limits[] = {68, 98, uint16_t(1 + data[1] % 200)};
    uint16_t limit = limits[data[0] % 3];
    uint16_t width = data[0] & 0x80 ? 50 : 70;
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    reset_model_over_library();
    write_library_file("t.txt", bytes);
    uint16_t handle = open_reader_file("C:\\t.txt");
    FUZZ_CHECK(handle != 0);
    rules::line_source expected{bytes, limit, 0};
    // Exactly the bytes read_line may use, so that ASan sees one more.
    std::vector<char> buffer(limit + 2u);
    std::vector<char> display(width + 1u);
    for (;;) {
        auto line = expected.next();
        char* got = read_line(buffer.data(), limit, handle);
        if (!line) {
            FUZZ_CHECK(got == nullptr);
            break;
        }
        FUZZ_CHECK(got == buffer.data());
        FUZZ_CHECK(std::string(got, line->size()) == *line);
        FUZZ_CHECK(logical_tell(handle) == int32_t(expected.position));
        expand_tabs(display.data(), got, width);
        FUZZ_CHECK(std::string(display.data()) == rules::expanded(rules::text_of(*line), width));
    }
    FUZZ_CHECK(read_line(buffer.data(), limit, handle) == nullptr);
    dos_close_file(handle);
    FUZZ_CHECK(host_pc.open_handles() == 0);
    return 0;
}
