// Start-up of the real TOPICPOP.COM in the machine: the sign-on and usage
// texts, the exit status, and the help path and file names it leaves.
#include <gtest/gtest.h>

#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "helpfiles/help_path.h"
#include "tests/machine/bios_layout.h"
#include "tests/machine/machine.h"
#include "tests/machine/programs.h"
#include "tests/machine/symbols.h"

namespace {

const std::string sign_on_text_2 = "\r\nVersion 2.10.\r\n\nPop up with ^? (Ctrl?).\r\n\n";
const std::string usage_text = "\r\n\nUsage:    TOPICPOP [/L] <help_path> | /U\r\n\n";

// TOPICPOP started from the DOS prompt with this command tail.
struct start_up {
    pc_machine machine;
    uint16_t psp;
    stop_reason reason = stop_reason::fault;

    // With a seed, every BIOS and DOS call of TOPICPOP's returns with what
    // it may change scrambled.
    explicit start_up(const std::string& tail, unsigned scramble_seed = 0)
        : psp(machine.load_com(topicpop_com(), tail, first_program_segment, "C:\\TOPICPOP.COM")) {
        if (scramble_seed)
            machine.scramble_services(psp, scramble_seed, uint16_t(topicpop_symbols()["keyboard_service"]),
                                      uint16_t(topicpop_symbols()["service_call_end"]));
        reason = machine.run(5'000'000);
    }

    // Sign-on text 1 with the banner as the program has it, then text 2.
    std::string expected_sign_on() const {
        std::string banner = machine.teletype.substr(2, 50);
        EXPECT_EQ(banner.rfind(" TopicPop,", 0), 0u) << banner;
        EXPECT_EQ(banner.back(), ' ');
        return "\r\n" + banner + sign_on_text_2;
    }
    std::string row(int r) const {
        std::string text = machine.pc.row_text(r);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    // A field of the help files' state object, whose layout the host build
    // shares with the program.
    uint16_t help_files_field(size_t offset) const { return uint16_t(topicpop_symbols()["help_files"] + offset); }
    std::string help_files_string(size_t offset) const { return machine.read_string(psp, help_files_field(offset)); }
};

}  // namespace

TEST(StartUp, WrongArgumentsGetTheUsageTextAndStatus1) {
    for (const std::string& tail : {std::string(), std::string(" C:\\HELP D:\\MORE"), " " + std::string(73, 'D')}) {
        SCOPED_TRACE("tail [" + tail + "]");
        start_up s(tail);
        ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
        EXPECT_EQ(s.machine.ended.status, 1);
        EXPECT_FALSE(s.machine.ended.kept_resident);
        EXPECT_EQ(s.machine.teletype, s.expected_sign_on() + usage_text);
        // Through the teletype onto the screen.
        EXPECT_EQ(s.row(1).rfind(" TopicPop,", 0), 0u);
        EXPECT_EQ(s.row(2), "Version 2.10.");
        EXPECT_EQ(s.row(4), "Pop up with ^? (Ctrl?).");
        EXPECT_EQ(s.row(8), "Usage:    TOPICPOP [/L] <help_path> | /U");
        // Nothing taken over.
        for (uint8_t v : {0x09, 0x13, 0x1C, 0x28}) EXPECT_EQ(s.machine.pc.vector_segment(v), BIOS_SEGMENT);
    }
}

// Any other argument that no directory can be: the usage and exit status 1.
TEST(StartUp, WildcardArgumentsGetTheUsageAndNothingIsInstalled) {
    for (const char* tail : {" C:\\HELP\\*.*", " HELP?", " /h?"}) {
        SCOPED_TRACE(tail);
        start_up s(tail);
        ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
        EXPECT_EQ(s.machine.ended.status, 1);
        EXPECT_FALSE(s.machine.ended.kept_resident);
        EXPECT_EQ(s.machine.teletype, s.expected_sign_on() + usage_text);
        for (uint8_t v : {0x09, 0x13, 0x1C, 0x28}) EXPECT_EQ(s.machine.pc.vector_segment(v), BIOS_SEGMENT);
    }
}

// /? asks for the usage, as DOS programs answer it: no failure, and a short
// help behind it that fits one screen with the command above and the
// prompt below.
TEST(StartUp, SlashQuestionMarkGetsAShortHelpOnOneScreen) {
    start_up s(" /?");
    ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
    EXPECT_EQ(s.machine.ended.status, 0);
    EXPECT_FALSE(s.machine.ended.kept_resident);
    for (uint8_t v : {0x09, 0x13, 0x1C, 0x28}) EXPECT_EQ(s.machine.pc.vector_segment(v), BIOS_SEGMENT);
    const std::string& out = s.machine.teletype;
    const std::string head = s.expected_sign_on() + usage_text;
    ASSERT_EQ(out.substr(0, head.size()), head);
    // Each line ends in CR LF or LF alone, and is short enough not to wrap.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        lines.push_back(line);
    }
    EXPECT_EQ(out.back(), '\n');
    EXPECT_LE(lines.size(), 23u) << out;
    const std::string help = out.substr(head.size());
    for (const char* said : {main_menu_file, "Ctrl+/", "F1..F5", "1..5", "PgDn", "PgUp", " Home ", "Ctrl+Home", "Left",
                             "Right", "Esc", "/L", "upper memory", "AUTOEXEC.BAT"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
    // One example: the line after AUTOEXEC.BAT's starts TOPICPOP with a folder.
    size_t autoexec = 0;
    while (autoexec < lines.size() && lines[autoexec].find("AUTOEXEC.BAT") == std::string::npos) ++autoexec;
    ASSERT_LT(autoexec + 1, lines.size());
    EXPECT_TRUE(std::regex_match(lines[autoexec + 1], std::regex(R"( *[A-Z]:\\\S*\\TOPICPOP [A-Z]:\\\S+)")))
        << lines[autoexec + 1];
}

// What only start-up prints stays out of the memory kept resident: none of
// its lines is anywhere in the block once TOPICPOP is resident.
TEST(StartUp, NoTextOnlyStartUpPrintsIsKept) {
    std::string printed;
    {
        start_up help(" /?");
        ASSERT_EQ(help.reason, stop_reason::program_ended) << help.machine.fault_text;
        // All but the banner's line, which every window's border shows.
        printed = help.machine.teletype.substr(2 + 50);
        start_up removal(" /U");
        ASSERT_EQ(removal.reason, stop_reason::program_ended) << removal.machine.fault_text;
        printed += removal.machine.teletype.substr(2 + 50);
    }
    start_up s(" C:\\HELP");
    ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
    ASSERT_TRUE(s.machine.ended.kept_resident);
    std::string kept;
    for (uint32_t offset = 0; offset < s.machine.ended.paragraphs_kept * 16u; ++offset)
        kept += char(s.machine.read8(s.psp, uint16_t(offset)));
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        EXPECT_EQ(kept.find(line), std::string::npos) << "kept: " << line;
    }
}

TEST(StartUp, OneArgumentBecomesTheHelpPathWithOneBackslash) {
    struct {
        std::string tail;
        std::string help_path;
    } cases[] = {
        {" C:\\HELP", "C:\\HELP\\"},
        {" C:\\HELP\\", "C:\\HELP\\"},
        {" C:\\", "C:\\"},
        {" \"\"", "\\"},
        {" " + std::string(72, 'D'), std::string(72, 'D') + "\\"},
        {" " + std::string(71, 'D') + "\\", std::string(71, 'D') + "\\"},
        // As long as DOS passes one: the last character in the tail's last byte.
        {std::string(118, ' ') + " C:\\HELP", "C:\\HELP\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tail [" + c.tail + "]");
        start_up s(c.tail);
        ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
        // Kept resident once installation is in; until then a plain exit.
        EXPECT_EQ(s.machine.ended.status, 0);
        if (s.machine.ended.kept_resident)
            EXPECT_GE(s.machine.ended.paragraphs_kept * 16u, s.help_files_field(sizeof(help_files_fields)));
        EXPECT_EQ(s.machine.teletype, s.expected_sign_on());
        EXPECT_EQ(s.help_files_string(offsetof(help_files_fields, help_path)), c.help_path);
        EXPECT_EQ(s.machine.read16(s.psp, s.help_files_field(offsetof(help_files_fields, file_slot))), c.help_path.size());
        EXPECT_EQ(s.help_files_string(offsetof(help_files_fields, home_name)), "mainhelp.mnu");
        EXPECT_EQ(s.help_files_string(offsetof(help_files_fields, previous_name)), "mainhelp.mnu");
    }
}

// LH into an upper memory block that holds the file but not what start-up
// moves and clears behind it: one line, status 1, and not a byte written
// outside the block, for every size from the smallest that holds the file
// to the one that holds start-up, which installs.
TEST(StartUp, ABlockTooSmallForStartUpGetsOneLineAndNothingWrittenOutside) {
    // Start-up's part and its zero-filled data are the last bytes it writes.
    const uint16_t needed = uint16_t((topicpop_symbols()["__program_end"] + 15) / 16);
    const uint16_t smallest = uint16_t((0x100 + topicpop_com().size() + 2 + 15) / 16);
    constexpr uint16_t upper_start = 0xD000, upper_end = 0xE000, program = upper_start + 1;
    ASSERT_LT(smallest, needed);
    for (uint16_t paragraphs = smallest; paragraphs <= needed; ++paragraphs) {
        SCOPED_TRACE(testing::Message() << "a block of " << std::hex << paragraphs << "h paragraphs");
        pc_machine m;
        m.pc.start_memory_chain(environment_segment - 1, memory_top_segment, upper_start, upper_end);
        m.load_com(topicpop_com(), " C:\\HELP", program, "C:\\TOPICPOP.COM", paragraphs);
        const uint32_t behind = pc_model::linear(uint16_t(program + paragraphs), 0);
        const std::vector<uint8_t> before(m.pc.memory.begin() + behind, m.pc.memory.begin() + (upper_end << 4));
        const size_t blocks = m.pc.memory_chain().size();
        ASSERT_EQ(m.run(5'000'000), stop_reason::program_ended) << m.fault_text;
        const std::vector<uint8_t> after(m.pc.memory.begin() + behind, m.pc.memory.begin() + (upper_end << 4));
        EXPECT_TRUE(before == after) << "written behind the block";
        if (paragraphs == needed) {
            EXPECT_TRUE(m.ended.kept_resident);
            EXPECT_EQ(m.ended.status, 0);
            continue;
        }
        EXPECT_FALSE(m.ended.kept_resident);
        EXPECT_EQ(m.ended.status, 1);
        EXPECT_EQ(m.teletype, "\r\nTopicPop has too little memory to start.\r\n");
        EXPECT_EQ(m.pc.memory_chain().size(), blocks);
        for (uint8_t v : {0x09, 0x10, 0x13, 0x1C, 0x28}) EXPECT_EQ(m.pc.vector_segment(v), BIOS_SEGMENT);
        if (HasFailure()) break;
    }
}

// What start-up hands to main, whatever DOS left where it promises nothing:
// the image as the file holds it, the zero-filled data zero, the command
// tail as DOS gave it, ESP's upper half clear, and the flags DOS started it
// with, but for the status bits, the direction flag clear.
TEST(StartUp, MainGetsTheImageZeroedDataTheTailAndTheFlagsDosGave) {
    const symbol_table& image = topicpop_symbols();
    const std::vector<uint8_t>& file = topicpop_com();
    constexpr uint32_t kept_flags = 0x7300;  // NT, IOPL, IF, TF
    for (uint32_t entry_flags : {0x0202u, 0x7E02u}) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << entry_flags);
        pc_machine m;
        const uint16_t psp = m.load_com(file, " C:\\HELP", first_program_segment, "C:\\TOPICPOP.COM");
        m.set_reg(UC_X86_REG_EFLAGS, entry_flags);
        std::vector<uint8_t> tail;
        for (uint16_t at = 0x80; at < 0x100; ++at) tail.push_back(m.read8(psp, at));
        ASSERT_EQ(m.run_to(pc_model::linear(psp, image["main"]), 1'000'000), stop_reason::predicate) << m.fault_text;

        const uint16_t start = image["__resident_start"], load = image["__image_load"];
        size_t differing = 0;
        for (uint16_t i = 0; i < image["__image_size"]; ++i)
            differing += m.read8(psp, uint16_t(start + i)) != file[load - 0x100 + i];
        EXPECT_EQ(differing, 0u) << "bytes of the image";
        for (uint16_t at = image["__bss_start"]; at < image["__bss_end"]; ++at)
            if (m.read8(psp, at) != 0) ADD_FAILURE() << std::hex << "zero-filled data at " << at << " is not 0";
        for (uint16_t i = 0; i < tail.size(); ++i)
            EXPECT_EQ(m.read8(psp, uint16_t(image["command_tail"] + i)), tail[i]) << "the tail's byte " << i;
        EXPECT_EQ(m.reg(UC_X86_REG_ESP) >> 16, 0u);
        EXPECT_EQ(m.reg(UC_X86_REG_EFLAGS) & kept_flags, entry_flags & kept_flags);
        EXPECT_EQ(m.reg(UC_X86_REG_EFLAGS) & 0x0400, 0u) << "the direction flag";
    }
}

// The BIOS and DOS may change the upper half of any register they return:
// start-up relies on none of them, to the usage text or to staying resident.
TEST(StartUp, NoUpperHalfIsTrustedToTheBiosOrDos) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        start_up usage("", seed);
        ASSERT_EQ(usage.reason, stop_reason::program_ended) << usage.machine.fault_text;
        EXPECT_EQ(usage.machine.ended.status, 1);
        EXPECT_EQ(usage.machine.teletype, usage.expected_sign_on() + usage_text);

        start_up s(" C:\\HELP", seed);
        ASSERT_EQ(s.reason, stop_reason::program_ended) << s.machine.fault_text;
        EXPECT_TRUE(s.machine.ended.kept_resident);
        EXPECT_EQ(s.machine.ended.paragraphs_kept, topicpop_symbols()["__kept_paragraphs"]);
        EXPECT_EQ(s.machine.teletype, s.expected_sign_on());
        EXPECT_EQ(s.help_files_string(offsetof(help_files_fields, help_path)), "C:\\HELP\\");
        EXPECT_GT(s.machine.scrambled_calls, 50u);
    }
}
