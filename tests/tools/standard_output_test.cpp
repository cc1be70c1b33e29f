// What a tool prints through its checked standard output, in the tool's
// own process: more than the buffer holds arrives whole and in order. The
// sanitized build runs this too, where a write past the buffer's end fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/common/standard_output.h"

TEST(StandardOutput, MoreThanTheBufferArrivesWhole) {
    char name[] = "/tmp/topicpop-output-XXXXXX";
    int file = mkstemp(name);
    ASSERT_GE(file, 0);
    std::fflush(stdout);
    int kept = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    // Lines, and single characters, across each 64 KB the buffer holds.
    std::string expected;
    for (int i = 0; expected.size() < 200000; ++i) expected += "line " + std::to_string(i) + (i % 7 ? "\n" : "x");
    watch_standard_output();
    for (char c : expected.substr(0, 70000)) std::cout << c;
    std::cout << expected.substr(70000);
    int status = standard_output_status(0, "test");
    dup2(kept, STDOUT_FILENO);
    close(kept);
    close(file);
    std::ifstream in(name, std::ios::binary);
    std::string written(std::istreambuf_iterator<char>(in), {});
    std::remove(name);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}
