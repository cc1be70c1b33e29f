// The machine itself, where a mistake would mislead every test built on it:
// the interrupt controller, dispatch and chaining through the vector table,
// the timer and keyboard paths, the disk result, critical errors, and the
// small foreground programs' own reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/machine/bios_layout.h"
#include "tests/machine/machine.h"
#include "tests/machine/programs.h"

namespace {

// A small program loaded as the only one, or behind one left resident.
uint16_t load(pc_machine& m, small_program p) { return m.load_com(program_image(p)); }

uint32_t report_count(const pc_machine& m, uint16_t psp) { return m.read32(psp, REPORT_COUNT); }

}  // namespace

TEST(InterruptController, GivesTheHighestUnmaskedRequestAboveWhatIsInService) {
    struct {
        uint8_t requests, in_service, mask;
        int line;
    } cases[] = {
        {0x03, 0x00, 0x00, 0},   // the timer before the keyboard
        {0x02, 0x01, 0x00, -1},  // the keyboard waits for the timer's EOI
        {0x01, 0x02, 0x00, 0},   // the timer interrupts the keyboard's handler
        {0x04, 0x02, 0x00, -1},  // lower priorities wait too
        {0x02, 0x00, 0x02, -1},  // masked
        {0x06, 0x00, 0x02, 2},
        {0x00, 0x00, 0x00, -1},
    };
    for (auto c : cases) {
        interrupt_controller pic{c.requests, c.in_service, c.mask};
        EXPECT_EQ(pic.deliverable(), c.line) << int(c.requests) << " " << int(c.in_service) << " " << int(c.mask);
    }
}

TEST(InterruptController, EndsInterruptsAndReadsRegistersByOcw3) {
    interrupt_controller pic;
    pic.request(0);
    pic.request(1);
    EXPECT_EQ(pic.acknowledge(1), 0x09);
    EXPECT_EQ(pic.acknowledge(0), 0x08);
    EXPECT_EQ(pic.read_port(0x20), 0x00);  // IRR until OCW3 says otherwise
    pic.write_port(0x20, 0x0B);
    EXPECT_EQ(pic.read_port(0x20), 0x03);
    pic.write_port(0x20, 0x20);  // non-specific: the timer, highest in service
    EXPECT_EQ(pic.read_port(0x20), 0x02);
    pic.write_port(0x20, 0x61);  // specific: IRQ 1
    EXPECT_EQ(pic.read_port(0x20), 0x00);
    pic.request(3);
    pic.write_port(0x20, 0x0A);
    EXPECT_EQ(pic.read_port(0x20), 0x08);
    pic.write_port(0x21, 0xFE);
    EXPECT_EQ(pic.read_port(0x21), 0xFE);
}

TEST(Machine, ReturnFromTheProgramEndsItThroughItsPrefix) {
    pc_machine m;
    const uint8_t ret[] = {0xC3};
    m.load_com(ret, "");
    ASSERT_EQ(m.run(), stop_reason::program_ended) << m.fault_text;
    EXPECT_EQ(m.ended.status, 0);
    EXPECT_EQ(m.stub_calls[0x20], 1u);
}

TEST(Machine, InterruptsVectorThroughTheTableAndChainToTheBiosStub) {
    pc_machine m;
    uint16_t psp = load(m, small_program::vector_chain);
    std::vector<uint16_t> dos_calls;
    m.on_dos_call = [&](pc_machine&, const pc_registers& r) { dos_calls.push_back(r.ax); };
    ASSERT_EQ(m.run(), stop_reason::program_ended) << m.fault_text;
    EXPECT_EQ(dos_calls, (std::vector<uint16_t>{0x3510, 0x2510, 0x4C02}));
    EXPECT_EQ(m.ended.status, 2);  // both teletype calls passed the program's hook
    EXPECT_EQ(m.stub_calls[0x10], 2u);
    EXPECT_EQ(m.teletype, "AB");
    EXPECT_EQ(m.pc.row_text(0, 0, 1), "AB");
    EXPECT_EQ(m.pc.cursor_position, 0x0002);
    EXPECT_EQ(m.pc.vector_segment(0x10), psp);
}

TEST(Machine, TimerTickRunsUserTickInServiceThenEndsIt) {
    pc_machine m;
    uint16_t resident = load(m, small_program::tick_counter);
    ASSERT_EQ(m.run(), stop_reason::program_ended) << m.fault_text;
    ASSERT_TRUE(m.ended.kept_resident);
    EXPECT_EQ(m.resident_psp, resident);

    uint16_t foreground = load(m, small_program::computing);
    EXPECT_GT(foreground, resident);
    for (uint32_t ticks = 1; ticks <= 3; ++ticks) {
        m.tick();
        ASSERT_EQ(m.run(2000), stop_reason::instruction_limit) << m.fault_text;
        EXPECT_EQ(report_count(m, resident), ticks);
        EXPECT_EQ(m.read16(BDA_SEGMENT, BDA_TICK_COUNT), ticks);
    }
    EXPECT_EQ(m.read8(resident, TICK_ISR_SEEN), 0x01);  // IRQ 0 in service during INT 1Ch
    EXPECT_EQ(m.pic.in_service, 0);                     // and ended after it
    EXPECT_EQ(m.pic.ends_of_interrupt, 3u);
    EXPECT_GT(report_count(m, foreground), 0u);         // the foreground went on between ticks
}

TEST(Machine, TicksWaitWhileInterruptsAreDisabled) {
    pc_machine m;
    uint16_t psp = load(m, small_program::computing);
    m.set_reg(UC_X86_REG_EFLAGS, 0x0002);
    m.tick();
    m.run(2000);
    EXPECT_EQ(m.pic.requests, 0x01);
    EXPECT_EQ(m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 0);
    m.set_reg(UC_X86_REG_EFLAGS, 0x0202);
    m.run(2000);
    EXPECT_EQ(m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 1);
    EXPECT_GT(report_count(m, psp), 0u);
}

TEST(Machine, KeyboardInterruptPutsKeysIntoTheBiosBuffer) {
    pc_machine m;
    load(m, small_program::computing);
    m.press_key({0x2A, 0x1E, 0x9E, 0xAA, 0x1E, 0x9E});  // Shift+A, then a
    ASSERT_EQ(m.run(20000), stop_reason::instruction_limit) << m.fault_text;
    EXPECT_EQ(m.pc.key_buffer, (std::deque<uint16_t>{0x1E41, 0x1E61}));
    EXPECT_EQ(m.keyboard_acknowledgements, 6u);
    EXPECT_EQ(m.pic.in_service, 0);

    // The timer, of higher priority, still interrupts the keyboard's handler.
    std::vector<uint8_t> in_service;
    m.on_keyboard_interrupt = [&](pc_machine& machine) {
        in_service.push_back(machine.pic.in_service);
        machine.tick();
    };
    m.press_key({0x1F});
    m.run(20000);
    EXPECT_EQ(in_service, (std::vector<uint8_t>{0x02}));
    EXPECT_EQ(m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 1);
    EXPECT_EQ(m.pic.in_service, 0);
    m.on_keyboard_interrupt = nullptr;

    m.pc.key_buffer.clear();
    m.pic.mask |= 0x02;
    m.press_key({0x30, 0xB0});
    m.run(20000);
    EXPECT_TRUE(m.pc.key_buffer.empty());
    m.pic.mask &= ~0x02;
    m.run(20000);
    EXPECT_EQ(m.pc.key_buffer, (std::deque<uint16_t>{0x3062}));
}

TEST(Machine, DiskCallsGetTheResultSetAndAdmitInterrupts) {
    struct {
        uint8_t ah;
        bool carry;
    } cases[] = {{0x00, false}, {0x80, true}};
    for (auto c : cases) {
        pc_machine m;
        uint16_t psp = load(m, small_program::disk_calls);
        m.disk_result_ah = c.ah;
        m.disk_result_carry = c.carry;
        std::vector<uint16_t> ticks_seen;
        m.on_disk_call = [&](pc_machine& machine) {
            EXPECT_TRUE(machine.interrupts_enabled());
            ticks_seen.push_back(machine.read16(BDA_SEGMENT, BDA_TICK_COUNT));
            machine.tick();  // served before the call returns
        };
        m.run_until([&] { return report_count(m, psp) >= 3; }, 100000);
        const uint32_t calls = report_count(m, psp);
        EXPECT_EQ(m.disk_calls, ticks_seen.size());
        EXPECT_GE(m.disk_calls, calls);
        EXPECT_EQ(m.read8(psp, DISK_LAST_AH), c.ah);
        EXPECT_EQ(m.read16(psp, DISK_CARRIES), c.carry ? calls : 0);
        for (size_t i = 0; i < ticks_seen.size(); ++i) EXPECT_EQ(ticks_seen[i], i);
    }
}

TEST(Machine, CriticalErrorsCallTheCurrentInt24Handler) {
    namespace fs = std::filesystem;
    const fs::path drive = fs::temp_directory_path() / "machine_critical_error";
    fs::create_directories(drive);
    std::ofstream(drive / "NOTREADY.TXT") << "text\r\n";
    struct {
        uint16_t answer;  // of the program's handler; FFFFh: DOS's own
        int status;
        uint32_t program_handler_calls, dos_handler_calls;
    } cases[] = {
        {0xFFFF, 1, 0, 1},  // DOS's handler fails the call
        {0, 0, 1, 0},       // ignore: the open goes on
        {3, 1, 1, 0},       // fail
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.answer);
        pc_machine m;
        m.pc.drive_root = drive;
        m.pc.not_ready.insert("\\notready.txt");
        uint16_t psp = load(m, small_program::critical_open);
        m.write16(psp, CRITICAL_ANSWER, c.answer);
        ASSERT_EQ(m.run(), stop_reason::program_ended) << m.fault_text;
        EXPECT_EQ(m.ended.status, c.status);
        EXPECT_EQ(m.read16(psp, CRITICAL_CALLS), c.program_handler_calls);
        EXPECT_EQ(m.stub_calls[0x24], c.dos_handler_calls);
        EXPECT_EQ(m.pc.critical_errors, 1u);
        if (c.status) EXPECT_EQ(m.read16(psp, CRITICAL_OPEN_AX), 0x53);
    }
    fs::remove_all(drive);
}

TEST(Machine, DosPromptWaitsWithTheBusyByteSetAndReadsKeys) {
    pc_machine m;
    uint16_t psp = load(m, small_program::dos_prompt);
    m.run(5000);
    EXPECT_EQ(m.dos_busy(), 1);
    EXPECT_GT(m.pc.idle_interrupts, 10u);
    m.pc.type_key(0x1C0D);
    ASSERT_EQ(m.run_until([&] { return m.read16(psp, PROMPT_KEYS_READ) == 1; }, 5000), stop_reason::predicate);
    EXPECT_EQ(m.read16(psp, PROMPT_LAST_KEY), 0x1C0D);
}

TEST(Machine, RegisterCheckNoticesEveryKindOfChange) {
    struct {
        uc_x86_reg reg;
        uint32_t value;  // into the register
        uint16_t bit;
    } cases[] = {
        {UC_X86_REG_EBX, 0xB2C3D4E4, CHECK_EBX},
        {UC_X86_REG_EBP, 0x0000293A, CHECK_EBP},
        {UC_X86_REG_ESP, 0x0000FFF0, CHECK_ESP},
        {UC_X86_REG_ES, 0x0000, CHECK_ES},
        {UC_X86_REG_GS, 0x0000, CHECK_GS},
        {UC_X86_REG_EFLAGS, 0x0A97, CHECK_FLAGS},  // DF alone clear
        {UC_X86_REG_EFLAGS, 0x0E96, CHECK_FLAGS},  // CF alone clear
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.bit);
        pc_machine m;
        uint16_t psp = load(m, small_program::register_check);
        for (int i = 0; i < 3; ++i) {  // timer interrupts through the BIOS disturb nothing
            m.tick();
            m.run(3000);
        }
        ASSERT_EQ(m.read16(psp, CHECK_MISMATCHES), 0) << m.read16(psp, CHECK_MISMATCHED);
        ASSERT_GT(report_count(m, psp), 10u);
        // While it spins, where an interrupt would land, not while it loads its values.
        m.slice_instructions = 1;
        ASSERT_EQ(m.run_until([&] { return uint16_t(m.reg(UC_X86_REG_CX)) != 0; }, 1000), stop_reason::predicate);
        m.set_reg(c.reg, c.value);
        m.run(3000);
        EXPECT_EQ(m.read16(psp, CHECK_MISMATCHED), c.bit);
        EXPECT_EQ(m.read16(psp, CHECK_MISMATCHES), 1);
    }
}

TEST(Machine, HaltWaitsForTheNextInterrupt) {
    pc_machine m;
    const uint8_t halt_then_exit[] = {0xF4, 0xB8, 0x07, 0x4C, 0xCD, 0x21};  // hlt; mov ax,4C07h; int 21h
    m.load_com(halt_then_exit, "");
    EXPECT_EQ(m.run(1000), stop_reason::halted);
    m.tick();
    ASSERT_EQ(m.run(1000), stop_reason::program_ended) << m.fault_text;
    EXPECT_EQ(m.ended.status, 7);
}

TEST(Machine, NoInterruptBetweenStiOrMovSsAndTheNextInstruction) {
    pc_machine m;
    const uint8_t switch_stack[] = {
        0x8C, 0xD0,        // 100h: mov ax, ss
        0xFB,              // 102h: sti
        0x8E, 0xD0,        // 103h: mov ss, ax
        0xBC, 0x00, 0x80,  // 105h: mov sp, 8000h
        0xF4,              // 108h: hlt
    };
    uint16_t psp = m.load_com(switch_stack, "");
    m.set_reg(UC_X86_REG_EFLAGS, 0x0002);
    m.tick();
    EXPECT_EQ(m.run(100), stop_reason::halted) << m.fault_text;
    EXPECT_EQ(m.read16(psp, 0x8000 - 6), 0x108);  // taken on the new stack, before the HLT
    EXPECT_EQ(m.read16(BDA_SEGMENT, BDA_TICK_COUNT), 1);
}
