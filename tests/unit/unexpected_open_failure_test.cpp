// An open that fails where a test expected none to: the test fails, naming
// itself and the file, wherever the test stands, rather than jumping into a
// frame that is gone.
#include <gtest/gtest.h>

#include <functional>

#include "browser/browser.h"
#include "helpfiles/menu_file.h"
#include "helpfiles_fixture.h"

namespace {

class UnexpectedOpenFailureDeathTest : public help_library_test {};

// What the test has done before its unexpected open.
const std::pair<const char*, std::function<void()>> before[] = {
    {"nothing", [] {}},
    {"an open failure caught", [] { EXPECT_TRUE(reports_open_failure([] { load_menu("absent.mnu"); })); }},
    {"an operation run under a trap that did not fail", [] {
         EXPECT_FALSE(ends_in_open_failure([] { load_menu("mainhelp.mnu"); }));
     }},
    {"a pop-up of the browser", [] { keeping_recovery_point(browse_help); }},
};

TEST_F(UnexpectedOpenFailureDeathTest, FailsTheTestNamingTheFile) {
    write_file("mainhelp.mnu", ".title:Main\r\nintro.txt:Introduction\r\n");
    for (const auto& [what, done] : before) {
        SCOPED_TRACE(what);
        EXPECT_EXIT(
            {
                done();
                load_menu("missing.mnu");
            },
            ::testing::ExitedWithCode(1),
            "UnexpectedOpenFailureDeathTest\\.FailsTheTestNamingTheFile: error: \"C:.HELP.missing\\.mnu\" "
            "could not be opened");
    }
}

}  // namespace
