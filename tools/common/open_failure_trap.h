// A reading operation of TOPICPOP's run on the host under a recovery point
// of its own, for the tests and the tools that call the readers without
// the browser around them.
#pragma once

#include "browser/open_failure.h"

// True when the operation ended in the open-failure report, which came
// back here instead of to the browser; false when it returned. The
// report's key wait takes what the caller has typed ahead, or types from
// the model's idle hook.
template <class Operation>
bool ends_in_open_failure(Operation operation) {
    if (__builtin_setjmp(recovery_point) != 0) return true;
    operation();
    return false;
}
