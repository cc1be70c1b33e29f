// TOPICPOP's reading operations run from the checker, with the recovery
// point that the program's open-failure report jumps back to.
#pragma once

#include "browser/open_failure.h"
#include "platform/model/host_pc.h"

// Runs a reading operation of TOPICPOP's; false when it ended in the
// open-failure report instead, whose key wait takes the key typed here.
// The recovery point lies in this frame, which outlives the operation:
// every call of TOPICPOP's that can open a file goes through here.
template <class Operation>
bool without_open_failure(Operation operation) {
    host_pc.type_key(0x1C0D);
    if (__builtin_setjmp(recovery_point) != 0) return false;
    operation();
    host_pc.key_buffer.clear();
    return true;
}
