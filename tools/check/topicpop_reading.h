// TOPICPOP's reading operations run from the checker, with the recovery
// point that the program's open-failure report jumps back to.
#pragma once

#include "tools/common/open_failure_trap.h"
#include "platform/model/host_pc.h"

// Runs a reading operation of TOPICPOP's; false when it ended in the
// open-failure report instead, whose key wait takes the key typed here.
// The recovery point lies in a frame that outlives the operation:
// every call of TOPICPOP's that can open a file goes through here.
template <class Operation>
bool without_open_failure(Operation operation) {
    host_pc.type_key(0x1C0D);
    if (ends_in_open_failure(operation)) return false;
    host_pc.key_buffer.clear();
    return true;
}
