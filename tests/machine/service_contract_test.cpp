// What each platform wrapper says its call changes, held to the services: the
// real wrappers, inlined into a small program as into TOPICPOP.COM, under a
// BIOS and DOS that change every register a service may change.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "tests/machine/machine.h"
#include "tests/machine/programs.h"
#include "tests/machine/symbols.h"

TEST(ServiceContract, NoWrapperKeepsAValueInARegisterItsCallChanges) {
    const symbol_table symbols = read_symbols(MACHINE_PROGRAM_DIR "/service_contract.elf");
    pc_machine m;
    m.pc.drive_root = FIXTURE_DIR "/library";
    m.pc.type_key(0x1E61);  // for read_key
    uint16_t psp = m.load_com(program_image(small_program::service_contract));
    m.scramble_services(psp, 26, symbols["keyboard_service"], symbols["service_call_end"]);
    ASSERT_EQ(m.run(1'000'000), stop_reason::program_ended) << m.fault_text;
    EXPECT_EQ(m.ended.status, 0);

    const uint32_t calls = m.read32(psp, REPORT_COUNT);
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(m.scrambled_calls, calls + 1) << "one service each, and the exit";
    // The file calls were made on the file, which is left closed.
    std::ifstream file(FIXTURE_DIR "/library/printing.txt", std::ios::binary);
    std::string start(16, '\0');
    ASSERT_TRUE(file.read(start.data(), std::streamsize(start.size())));
    const uint16_t buffer = symbols["(anonymous namespace)::buffer"];
    for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(m.read8(psp, uint16_t(buffer + i)), uint8_t(start[i])) << i;
    EXPECT_EQ(m.pc.open_handles(), 0u);
    // Bits as report_layout.h has them; a call's bit is its place in the
    // program's table.
    EXPECT_EQ(m.read16(psp, CONTRACT_CHANGED), 0) << "registers (CHECK_ bits)";
    EXPECT_EQ(m.read16(psp, CONTRACT_CALLS), 0) << "calls, by place in the table";
}
