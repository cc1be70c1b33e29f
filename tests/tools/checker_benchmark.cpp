// The checker over a page file of 100 MB, beside the time it takes to
// read the file: the checker's time grows with the file, not faster.
// Printed by `cmake --build build --target checker_benchmark`.
#include <chrono>
#include <cstdio>
#include <string>

#include "tool_run.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr size_t megabytes = 100;
    std::string page;
    for (int i = 0; page.size() < megabytes << 20; ++i)
        page += "line " + std::to_string(i) + " of a long page file, with text as an author writes it\r\n";
    scratch_library library({{"mainhelp.mnu", dos_lines({"page.txt:The page"})}, {"page.txt", page}});

    auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    if (std::FILE* in = std::fopen((library.folder() / "page.txt").c_str(), "rb")) {
        static char buffer[1 << 16];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, in)) bytes += n;
        std::fclose(in);
    }
    double reading = seconds_since(start);

    start = std::chrono::steady_clock::now();
    command_result r = run_command(CHECK_TOOL " " + library.folder().string() + " > /dev/null");
    double checking = seconds_since(start);

    std::printf("page file of %zu MB (%zu bytes): read in %.2f s, checked in %.2f s (exit status %d)\n", megabytes,
                bytes, reading, checking, r.status);
    return 0;
}
