// The binaries that run in the machine: TOPICPOP.COM, and the small .COM
// programs built beside the machine (programs/*.S, and service_contract.cpp;
// each says what it does and where it reports; report_layout.h names the
// fields).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/machine/programs/report_layout.h"

enum class small_program {
    computing,       // foreground: computes, no interrupt calls
    dos_prompt,      // foreground: the DOS busy byte set, INT 28h and INT 16h in a loop
    register_check,  // foreground: checks its 32-bit registers, segments and flags every round (tests/programs)
    disk_calls,      // foreground: INT 13h in a loop
    tick_counter,    // stays resident counting INT 1Ch; reads the in-service register;
                     // may return with interrupts enabled
    vector_chain,    // hooks INT 10h and chains to the BIOS
    critical_open,   // opens C:\NOTREADY.TXT under its own INT 24h handler
    steady_loop,     // foreground: one loop, the same state at its head every turn; chosen calls
    service_contract,  // foreground: each platform wrapper's call with a value in every register
                       // (C++, built as TOPICPOP.COM is; its ELF beside it for the symbols)
};

std::vector<uint8_t> read_binary(const std::string& path);
const std::vector<uint8_t>& topicpop_com();
const std::vector<uint8_t>& program_image(small_program program);
