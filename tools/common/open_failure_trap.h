// A reading operation of TOPICPOP's run on the host under a recovery point
// of its own, for the tests and the tools that call the readers without
// the browser around them.
#pragma once

#include <cstring>

#include "browser/open_failure.h"

// Runs operation, which may set a recovery point of its own (browse_help
// does, and never gives it back: on DOS no one is outside it), and puts back
// the point that was set before, whose frame is still there. A later open
// failure then comes back to a living frame, never to one that has returned.
template <class Operation>
void keeping_recovery_point(Operation operation) {
    recovery_point_buffer outer;
    std::memcpy(outer, recovery_point, sizeof outer);
    operation();
    std::memcpy(recovery_point, outer, sizeof outer);
}

// True when the operation ended in the open-failure report, which came
// back here instead of to the browser; false when it returned. Either way
// the recovery point set before is back. The report's key wait takes what
// the caller has typed ahead, or types from the model's idle hook.
template <class Operation>
bool ends_in_open_failure(Operation operation) {
    bool failed = false;
    keeping_recovery_point([&] {
        if (__builtin_setjmp(recovery_point) != 0) {
            failed = true;
            return;
        }
        operation();
    });
    return failed;
}
