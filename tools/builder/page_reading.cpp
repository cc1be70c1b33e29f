// A page file paged through by TOPICPOP's own page reader.
#include "tools/builder/page_reading.h"

#include "browser/open_failure.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "platform/model/host_pc.h"

namespace {

// Runs a reading operation of TOPICPOP's; false when it ended in the
// open-failure report instead, whose key wait takes the key typed here.
template <class Operation>
bool without_open_failure(Operation operation) {
    host_pc.type_key(0x1C0D);
    if (__builtin_setjmp(recovery_point) != 0) return false;
    operation();
    host_pc.key_buffer.clear();
    return true;
}

std::vector<std::string> shown_lines() {
    std::vector<std::string> lines;
    for (const auto& entry : menu_tables.label_or_page_lines) {
        if (!entry[0]) break;
        std::string line = entry;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

page_reading read_pages(const std::string& dos_name) {
    page_reading reading;
    const char* name = dos_name.c_str();
    if (!without_open_failure([&] { start_page_file(name); })) {
        reading.opened = false;
        return reading;
    }
    for (;;) {
        reading.pages.push_back(shown_lines());
        if (paging.page_starts[paging.page_number] > 0) reading.next_starts.push_back(paging.page_starts[paging.page_number]);
        if (!has_next_page()) break;
        if (!without_open_failure([&] { next_page(name); })) {
            reading.opened = false;
            break;
        }
    }
    return reading;
}
