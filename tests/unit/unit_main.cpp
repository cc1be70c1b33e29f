// The unit tests' main. Every test starts with the recovery point at a guard
// here, in a frame that lasts the whole run: an open that fails where the
// test expected none to comes back to it, and the run ends with a failure
// that names the test and the file, not with a jump into no frame at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "browser/open_failure.h"
#include "helpfiles/help_path.h"

namespace {

recovery_point_buffer guard;

class guard_each_test : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { std::memcpy(recovery_point, guard, sizeof guard); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new guard_each_test);
    if (__builtin_setjmp(guard) != 0) {
        // The test's frames are gone: it cannot go on, nor can the run.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fflush(stdout);
        std::fprintf(stderr, "%s.%s: error: \"%s\" could not be opened, and the test set no recovery point "
                     "for that: an open failed that it did not expect\n",
                     test ? test->test_suite_name() : "?", test ? test->name() : "?", help_files.help_path);
        std::_Exit(1);
    }
    return RUN_ALL_TESTS();
}
