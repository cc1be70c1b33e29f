// Pop-ups one after another, started by the tick and by the idle interrupt,
// with random keys, ticks, slow BIOS calls, critical errors and failed file
// calls from a fixed seed: after each one the foreground finds everything as it was. Five
// streams, on DOS 5, 3 and 2, run side by side; each prints the deepest use
// of the resident stack it saw. In the fifth, on DOS 5, the BIOS and DOS
// change the upper half of every register on each return to TOPICPOP, and
// what else each service may (the foreground's calls, which its steady loop
// makes, keep theirs). TOPICPOP_SOAK_POP_UPS sets the pop-ups of a
// stream (250 unless set).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/machine/foreground_state.h"
#include "tests/machine/resident_pc.h"

namespace {

// Every command key but Esc, and two that are none: x and Enter.
std::vector<uint16_t> random_keys() {
    std::deque<uint16_t> words = key_words("F1 F2 F3 F4 F5 1 2 3 4 5 PgUp PgDn Home Left Right Ctrl+Home x Enter");
    return {words.begin(), words.end()};
}
constexpr file_call file_calls[] = {file_call::any,  file_call::open,           file_call::read,
                                    file_call::seek, file_call::position_query, file_call::close};
constexpr uint16_t file_errors[] = {2, 3, 4, 5, 6};  // not found, no path, no handle, denied, bad handle
constexpr uint8_t foreground_calls[] = {0, STEADY_VIDEO, STEADY_DISK, STEADY_VIDEO | STEADY_DISK};

uint32_t pop_ups_wanted() {
    const char* text = std::getenv("TOPICPOP_SOAK_POP_UPS");
    return text ? uint32_t(std::strtoul(text, nullptr, 10)) : 250;
}

struct stream {
    const char* name;
    uint8_t dos_version;
    unsigned seed;
    bool scrambled = false;  // every BIOS and DOS call of TOPICPOP's changes what it may
};
void PrintTo(const stream& s, std::ostream* out) { *out << s.name; }

class Soak : public testing::TestWithParam<stream> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Streams, Soak,
                         testing::Values(stream{"Dos5", 5, 13}, stream{"Dos5Again", 5, 31}, stream{"Dos3", 3, 7},
                                         stream{"Dos2", 2, 2}, stream{"Dos5Scrambled", 5, 17, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Soak, PopUpAfterPopUpLeavesTheForegroundAsItWas) {
    const uint32_t wanted = pop_ups_wanted();
    std::mt19937 random(GetParam().seed);
    auto chance = [&](unsigned in) { return random() % in == 0; };
    resident_pc t(resident_pc::no_installation);
    t.m.pc.dos_major_version = GetParam().dos_version;
    if (GetParam().scrambled)
        t.m.scramble_services(t.m.next_program_segment(), GetParam().seed, uint16_t(t.symbols["keyboard_service"]),
                              uint16_t(t.symbols["service_call_end"]));
    t.install();
    ASSERT_EQ(t.installation, stop_reason::program_ended) << t.m.fault_text;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FIXTURE_DIR "/library"))
        files.push_back("\\" + entry.path().filename().string());

    t.mark_resident_stack();
    const std::vector<uint16_t> keys = random_keys();
    const uint16_t esc = key_word("Esc");

    const uint16_t fg = t.steady_foreground(0);
    uint32_t started_by_idle = 0, critical_errors = 0, file_faults = 0;
    for (uint32_t n = 0; n < wanted; ++n) {
        SCOPED_TRACE(testing::Message() << "pop-up " << n);
        const bool idle = chance(2);
        t.m.write16(fg, STEADY_CALLS, idle ? STEADY_IDLE : foreground_calls[random() % 4]);
        t.m.set_dos_busy(idle);
        t.m.set_bios_wait(chance(3) ? uint16_t(random() % 300) : 0);
        t.m.pc.not_ready.clear();
        if (chance(3)) t.m.pc.not_ready.insert(files[random() % files.size()]);
        t.m.pc.critical_error_allowed = uint8_t((random() % 7 + 1) << 3);  // some of fail, retry, ignore
        t.m.pc.critical_error_log.clear();
        t.m.pc.fault = {};
        if (chance(3)) {
            t.m.pc.fault.kind = file_calls[random() % std::size(file_calls)];
            t.m.pc.fault.nth = 1 + random() % 16;
            t.m.pc.fault.error = file_errors[random() % std::size(file_errors)];
        }

        ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
        const foreground_state before = capture_foreground(t.m);
        const uint32_t pop_ups = t.pop_ups;
        t.hot_key();
        for (int i = random() % 6; i > 0; --i) t.keys.push_back(keys[random() % keys.size()]);
        t.keys.push_back(esc);
        // Ticks at random moments until the window has closed; another Esc
        // where an error box took the last one.
        for (int round = 0; round < 400 && (t.popup_active() || t.popup_requested() || t.pop_ups == pop_ups); ++round) {
            if (chance(2)) t.m.tick();
            t.m.run(1000 + random() % 20000);
            if (t.browser_waiting()) t.keys.push_back(esc);
        }
        ASSERT_TRUE(t.m.fault_text.empty()) << t.m.fault_text;
        ASSERT_FALSE(t.popup_active());
        ASSERT_EQ(t.pop_ups, pop_ups + 1);
        started_by_idle += idle;
        for (const auto& e : t.m.pc.critical_error_log) ASSERT_NE(e.taken, critical_error_answer::abort);
        critical_errors += uint32_t(t.m.pc.critical_error_log.size());
        file_faults += t.m.pc.fault.struck;

        ASSERT_TRUE(t.to_loop_head(fg)) << t.m.fault_text;
        ASSERT_EQ(foreground_difference(before, capture_foreground(t.m), t.psp, t.m.resident_paragraphs), "");
        ASSERT_EQ(t.m.pic.in_service, 0);
    }

    const unsigned deepest = t.deepest_stack_use(), area = unsigned(t.stack_start() - t.stack_bottom());
    std::printf("soak on DOS %u: %u pop-ups (%u from the idle interrupt), %u critical errors, "
                "%u failed file calls; resident stack used at most %u of %u bytes\n",
                unsigned(GetParam().dos_version), wanted, started_by_idle, critical_errors, file_faults,
                deepest, area);
    // The same room beyond the deepest use as the tour's test asks.
    EXPECT_GE(area, deepest + 512);
}
