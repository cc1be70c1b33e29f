// Every DOS file call of the browser's commands failed in turn, with each
// error an open can meet: the foreground's screen comes back, no handle is
// left open, and the next pop-up works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/browser_fixture.h"
#include "tools/common/key_names.h"

namespace {

const char* const library = FIXTURE_DIR "/library";

struct command {
    const char* name;
    std::vector<const char*> before;  // keys that lead to where the command is given
    const char* key;                  // nullptr: the first pop-up's load of the main menu
};

const command commands[] = {
    {"the main menu of the first pop-up", {}, nullptr},
    {"a page file", {}, "F2"},
    {"PgDn", {"F2"}, "PgDn"},
    {"PgUp", {"F2", "PgDn"}, "PgUp"},
    {"a sub-menu", {}, "F1"},
    {"Home", {"F1"}, "Home"},
    {"Left", {"F1"}, "Left"},
    {"Right", {"F1"}, "Right"},
};

// File not found, path not found, no handle left, access denied.
constexpr uint16_t errors[] = {2, 3, 4, 5};

// One pop-up: the command's keys, the fault set as the command begins, then
// Esc until the pop-up ends. Returns the file calls the command made up to
// the next key wait; checks the screen outside the window at every wait.
uint32_t pop_up_with_fault(const command& c, file_fault fault) {
    size_t next = 0;
    bool command_given = false, measured = false;
    uint32_t calls_at_command = host_pc.file_calls(), calls = 0;
    int escapes = 0;
    if (!c.key) host_pc.fault = fault;
    host_pc.on_idle = [&](pc_model& pc) {
        EXPECT_TRUE(only_the_window_changed()) << "at a key wait";
        if ((command_given || !c.key) && !measured) {
            calls = pc.file_calls() - calls_at_command;
            measured = true;
        }
        if (next < c.before.size()) {
            pc.type_key(key_word(c.before[next++]));
        } else if (!command_given && c.key) {
            command_given = true;
            calls_at_command = pc.file_calls();
            pc.fault = fault;
            pc.type_key(key_word(c.key));
        } else {
            if (++escapes > 10) {
                ADD_FAILURE() << "the pop-up does not end";
                std::abort();
            }
            pc.type_key(key_word("Esc"));
        }
    };
    pop_up();
    return calls;
}

// After the pop-up: the foreground as it was, and a next pop-up that shows
// a window and reaches the main menu with Left.
void expect_foreground_and_a_working_pop_up() {
    EXPECT_TRUE(only_the_window_changed());
    EXPECT_EQ(window.open, 0);
    EXPECT_EQ(host_pc.cursor_position, background_cursor);
    EXPECT_EQ(host_pc.cursor_shape, 0x0607);
    EXPECT_EQ(host_pc.open_handles(), 0u);

    host_pc.fault = {};
    int waits = 0;
    host_pc.on_idle = [&](pc_model& pc) {
        EXPECT_TRUE(only_the_window_changed());
        ++waits;
        if (waits == 1) {
            EXPECT_EQ(window.open, 1);
            pc.type_key(key_word("Left"));
        } else if (waits == 2) {
            EXPECT_EQ(pc.row_text(5, 33, 43), " MAIN MENU ");
            EXPECT_EQ(pc.row_text(6, 15, 29), "Fixture library");
            EXPECT_EQ(pc.row_text(7, 12, 25), "F1  - Sub menu");
            pc.type_key(key_word("Esc"));
        } else {
            ADD_FAILURE() << "the next pop-up does not end";
            std::abort();
        }
    };
    pop_up();
    EXPECT_EQ(waits, 2);
    EXPECT_TRUE(only_the_window_changed());
    EXPECT_EQ(host_pc.open_handles(), 0u);
}

}  // namespace

TEST(FileFaults, EveryFileCallOfEachCommandFailedInTurn) {
    uint32_t faults = 0;
    for (const auto& c : commands) {
        reset_state(library, "C:\\");
        uint32_t calls = pop_up_with_fault(c, {});
        ASSERT_GT(calls, 0u) << c.name;
        for (uint32_t nth = 1; nth <= calls; ++nth)
            for (uint16_t error : errors) {
                SCOPED_TRACE(std::string(c.name) + ": file call " + std::to_string(nth) + ", error " +
                             std::to_string(error));
                reset_state(library, "C:\\");
                pop_up_with_fault(c, {.kind = file_call::any, .nth = nth, .error = error});
                ASSERT_TRUE(host_pc.fault.struck);
                ++faults;
                expect_foreground_and_a_working_pop_up();
                if (HasFailure()) return;
            }
    }
    RecordProperty("faults_injected", int(faults));
}

// Each kind of call failing at its first use in a page turn, counted by kind.
TEST(FileFaults, EachKindOfCallFailsWhereAPageTurnMakesIt) {
    for (file_call kind : {file_call::open, file_call::device_query, file_call::read, file_call::seek,
                           file_call::position_query, file_call::close}) {
        SCOPED_TRACE(int(kind));
        reset_state(library, "C:\\");
        pop_up_with_fault(commands[2], {.kind = kind, .nth = 1, .error = 6});
        ASSERT_TRUE(host_pc.fault.struck);
        expect_foreground_and_a_working_pop_up();
    }
}
