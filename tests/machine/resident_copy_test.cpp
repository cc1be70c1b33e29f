// A copy already resident, as the real TOPICPOP.COM finds it in DOS's memory
// chain: a second start gives it the new folder, /U removes it, and a tick or
// a key at any instruction of either finds the copy whole, old or new, or
// gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/machine/bios_layout.h"
#include "tests/machine/resident_pc.h"
#include "tests/machine/started_again.h"
#include "tests/machine/sweep.h"

namespace {

// Where start-up prints its next line: the change or the removal has ended there.
constexpr const char* tty_string = "_Z10tty_stringPKc";

// A library of one main menu, as DOS sees it at C:\OTHER.
struct other_library {
    std::filesystem::path folder;
    explicit other_library(pc_model& pc) {
        folder = std::filesystem::temp_directory_path() /
                 ("topicpop-other-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "mainhelp.mnu", std::ios::binary) << ".title:Other library\r\nnotes:Other notes\r\n";
        pc.mounted_folders.push_back({"\\OTHER", folder});
    }
    ~other_library() { std::filesystem::remove_all(folder); }
};

// Another build: the same program with one byte of its banner changed, which
// the window's border shows, so its resident image differs from this one's.
std::vector<uint8_t> other_build() {
    std::vector<uint8_t> image = topicpop_com();
    const std::string banner = "pop-up help";
    auto at = std::search(image.begin(), image.end(), banner.begin(), banner.end());
    EXPECT_NE(at, image.end());
    *at = 'P';
    return image;
}

}  // namespace

// The copy resident reads the new folder at its next pop-up, from the main
// menu, though its last pop-up left a page of the old folder to show again;
// the second start keeps nothing. An argument that no folder can be leaves
// the copy alone.
TEST(ResidentCopy, SecondStartGivesTheResidentCopyTheNewFolder) {
    resident_pc t;
    ASSERT_TRUE(t.m.ended.kept_resident);
    other_library other(t.m.pc);
    const uint32_t free_before = t.m.pc.free_paragraphs();
    const std::vector<uint32_t> vectors_before = vectors(t.m);
    t.steady_foreground(0);
    t.keys = key_words("F2");
    ASSERT_TRUE(t.pop_up_on_next_tick());
    ASSERT_EQ(t.row(1, 16, 27), "[ Printing ]");
    ASSERT_TRUE(t.leave_pop_up());

    run_again refused(t.m, " C:\\*");
    ASSERT_EQ(refused.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 1);
    EXPECT_EQ(help_path_of(t), "C:\\");

    run_again again(t.m, " C:\\OTHER");
    ASSERT_EQ(again.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 0);
    EXPECT_FALSE(t.m.ended.kept_resident);
    EXPECT_EQ(again.last_line(), "TopicPop was resident already and now reads C:\\OTHER\\");
    EXPECT_EQ(again.printed.rfind("\r\n TopicPop,", 0), 0u) << "the sign-on first";
    EXPECT_EQ(help_path_of(t), "C:\\OTHER\\");
    EXPECT_EQ(t.m.pc.free_paragraphs(), free_before);
    EXPECT_EQ(vectors(t.m), vectors_before);

    t.steady_foreground(0);
    ASSERT_TRUE(t.pop_up_on_next_tick());
    EXPECT_TRUE(t.main_menu_shown());
    EXPECT_EQ(t.row(6, 15, 27), "Other library");
    EXPECT_EQ(t.row(7, 12, 28), "F1  - Other notes");
    ASSERT_TRUE(t.leave_pop_up());
}

// Another build resident is left alone: this start installs beside it and
// says so, and /U does not take it for its own.
TEST(ResidentCopy, AnotherBuildIsLeftAlone) {
    resident_pc t(resident_pc::no_installation);
    const std::vector<uint8_t> image = other_build();
    const uint16_t first = t.m.load_com(image, " C:", t.m.next_program_segment(), "C:\\TOPICPOP.COM");
    ASSERT_EQ(t.m.run(5'000'000), stop_reason::program_ended);
    ASSERT_TRUE(t.m.ended.kept_resident);

    run_again removal(t.m, " /U");
    ASSERT_EQ(removal.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 1);
    EXPECT_EQ(removal.last_line(), "Another build of TopicPop is resident: its own TOPICPOP /U removes it.");
    EXPECT_EQ(t.m.pc.vector_segment(0x09), first);

    run_again beside(t.m, " C:");
    ASSERT_EQ(beside.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_TRUE(t.m.ended.kept_resident);
    EXPECT_EQ(beside.last_line(), "Another build of TopicPop is resident; this one stays beside it.");
    for (uint8_t n : taken_vectors) EXPECT_EQ(t.m.pc.vector_segment(n), beside.psp) << int(n);
}

// /U, either case: the vectors as before the first start, all memory back
// to DOS, and the hot key then does nothing; loaded high alike, the upper
// memory's link as it was. Before DOS 5 the link is not asked for.
TEST(ResidentCopy, RemovalGivesBackTheVectorsAndTheMemory) {
    struct {
        bool high;
        uint8_t dos;
    } cases[] = {{false, 5}, {true, 5}, {false, 3}, {false, 2}};
    for (const auto [high, dos] : cases) {
        SCOPED_TRACE(testing::Message() << (high ? "loaded high" : "loaded low") << ", DOS " << int(dos));
        resident_pc t(resident_pc::no_installation);
        t.m.pc.dos_major_version = dos;
        if (high) t.m.pc.start_memory_chain(environment_segment - 1, memory_top_segment, 0xD000, 0xE000);
        const uint32_t free_before = t.m.pc.free_paragraphs();
        const std::vector<uint32_t> vectors_before = vectors(t.m);
        t.psp = t.m.load_com(topicpop_com(), " C:", high ? 0xD001 : t.m.next_program_segment(), "C:\\TOPICPOP.COM");
        ASSERT_EQ(t.m.run(5'000'000), stop_reason::program_ended);
        ASSERT_TRUE(t.m.ended.kept_resident);

        const uint16_t low = high ? first_program_segment : t.m.next_program_segment();
        run_again removal(t.m, high ? " /U" : " /u", low);
        ASSERT_EQ(removal.reason, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 0);
        EXPECT_EQ(removal.last_line(), "TopicPop was removed from memory.");
        EXPECT_EQ(vectors(t.m), vectors_before);
        EXPECT_EQ(t.m.pc.free_paragraphs(), free_before);
        EXPECT_FALSE(t.m.pc.upper_memory_linked);
        if (dos < 5) EXPECT_EQ(t.m.pc.dos_calls[0x58], 0u);
        if (high) EXPECT_GT(t.m.pc.dos_calls[0x58], 0u);

        run_again none(t.m, " /U", low);
        ASSERT_EQ(none.reason, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 1);
        EXPECT_EQ(none.last_line(), "TopicPop is not resident: nothing removed.");

        // Overwritten, as DOS may reuse it: no hook of the copy may run.
        for (uint32_t at = 0; at < t.m.resident_paragraphs * 16u; ++at) t.m.pc.write8(pc_model::linear(t.psp, 0) + at, 0xCC);
        t.steady_foreground(0);
        const uint32_t pop_ups = t.pop_ups;
        t.hot_key();
        t.m.press_key({0x1E, 0x9E});
        t.m.run(100000);
        t.m.tick();
        t.m.run(100000);
        EXPECT_EQ(t.pop_ups, pop_ups);
        EXPECT_EQ(t.m.stub_calls[3], 0u) << "an INT 3 of the freed copy ran";
        EXPECT_EQ(t.m.pc.key_buffer, std::deque<uint16_t>{0x1E61}) << "the keys went to the BIOS";
    }
}

// A later program that took over vectors of the copy: /U changes nothing,
// names them, and the copy goes on popping up through that program.
TEST(ResidentCopy, RemovalIsRefusedWhileALaterProgramHoldsAVector) {
    resident_pc t;
    ASSERT_TRUE(t.m.ended.kept_resident);
    // Each hook of the later program jumps on to what it found.
    constexpr uint16_t later_program = 0x9000;
    uint16_t offset = 0;
    for (uint8_t n : {0x1C, 0x28}) {
        const uint32_t at = pc_model::linear(later_program, offset);
        t.m.pc.write8(at, 0xEA);
        t.m.pc.write16(at + 1, t.m.pc.vector_offset(n));
        t.m.pc.write16(at + 3, t.m.pc.vector_segment(n));
        t.m.pc.set_vector(n, later_program, offset);
        offset += 5;
    }
    const std::vector<uint32_t> vectors_before = vectors(t.m);
    const uint32_t free_before = t.m.pc.free_paragraphs();

    run_again removal(t.m, " /U");
    ASSERT_EQ(removal.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 1);
    EXPECT_EQ(removal.last_line(), "TopicPop stays: a later program took over 1Ch 28h; remove it first.");
    EXPECT_EQ(vectors(t.m), vectors_before);
    EXPECT_EQ(t.m.pc.free_paragraphs(), free_before);

    t.steady_foreground(0);
    ASSERT_TRUE(t.pop_up_on_next_tick());
    EXPECT_TRUE(t.main_menu_shown());
    ASSERT_TRUE(t.leave_pop_up());
}

// A walk that meets a damaged block at or below the copy says so, and the
// start changes nothing: no second copy, no new folder, and /U keeps the
// copy. Every block from the first to the copy's own, broken in turn as the
// second start finds the chain: a type that is neither 'M' nor 'Z', a size
// that leads past 1 MB (a whole chain lying at the address it wraps to,
// which a walk that wrapped would take for the rest), and a size that leads
// into a block's data. The copy is loaded high, behind the system block
// between conventional and upper memory.
TEST(ResidentCopy, ADamagedChainIsSaidAndNothingChanges) {
    enum class damage { none, type, past_1_mb, into_data };
    constexpr uint16_t wrapped_to = 0x0090;  // free below the first block
    struct broken {
        damage how;
        uint8_t type;
    };
    std::vector<broken> ways = {{damage::none, 0}, {damage::past_1_mb, 0}, {damage::into_data, 0}};
    for (uint8_t type : {uint8_t(0x00), uint8_t('X'), uint8_t('m'), uint8_t('z'), uint8_t(0xFF)}) ways.push_back({damage::type, type});
    for (const char* tail : {" C:\\OTHER", " /U"})
        for (size_t block = 0;; ++block) {
            bool past_the_copy = false, last_block = false;
            for (const broken& way : ways) {
                SCOPED_TRACE(testing::Message() << tail << ", block " << block << ", damage " << int(way.how) << " "
                                                << int(way.type));
                resident_pc t(resident_pc::no_installation);
                t.m.pc.start_memory_chain(environment_segment - 1, memory_top_segment, 0xD000, 0xE000);
                t.psp = t.m.load_com(topicpop_com(), " C:", 0xD001, "C:\\TOPICPOP.COM");
                ASSERT_EQ(t.m.run(5'000'000), stop_reason::program_ended);
                ASSERT_TRUE(t.m.ended.kept_resident);
                const std::vector<uint32_t> vectors_before = vectors(t.m);
                run_again again(t.m, tail, first_program_segment, [&] {
                    const std::vector<pc_model::memory_block> chain = t.m.pc.memory_chain();
                    ASSERT_LT(block, chain.size());
                    const pc_model::memory_block b = chain[block];
                    past_the_copy = b.header >= t.psp - 1;
                    last_block = b.type == 'Z';
                    const uint32_t header = pc_model::linear(b.header, 0);
                    switch (way.how) {
                    case damage::none: break;
                    case damage::type: t.m.pc.write8(header, way.type); break;
                    case damage::past_1_mb:
                        t.m.pc.write16(header + 3, uint16_t(0x10000 + wrapped_to - b.header - 1));
                        t.m.pc.write8(pc_model::linear(wrapped_to, 0), 'Z');
                        t.m.pc.write16(pc_model::linear(wrapped_to, 1), 0);
                        t.m.pc.write16(pc_model::linear(wrapped_to, 3), 1);
                        break;
                    case damage::into_data: t.m.pc.write16(header + 3, uint16_t(b.paragraphs + 1)); break;
                    }
                });
                ASSERT_EQ(again.reason, stop_reason::program_ended) << t.m.fault_text;
                EXPECT_FALSE(t.m.ended.kept_resident) << "a second copy installed";
                EXPECT_FALSE(t.m.pc.upper_memory_linked);
                const bool removal = tail == std::string(" /U");
                if (way.how == damage::none) {
                    EXPECT_EQ(t.m.ended.status, 0);
                    continue;
                }
                // A walk reads no size of the last block.
                if (last_block && way.how != damage::type) continue;
                EXPECT_EQ(t.m.ended.status, 1);
                EXPECT_EQ(again.last_line(), "TopicPop found DOS's memory chain damaged: nothing changed.");
                EXPECT_EQ(help_path_of(t), "C:\\");
                EXPECT_EQ(vectors(t.m), vectors_before) << (removal ? "removed" : "changed");
            }
            if (past_the_copy) break;
        }
}

// Two copies of this program, the later over the first's vectors, as a
// start that could not find the first leaves them: a second start gives the
// new folder to the one the vectors lead to, and each /U removes the copy
// the vectors lead to, the later first, wherever each lies in memory.
TEST(ResidentCopy, OfTwoCopiesTheOneTheVectorsLeadToGoesFirst) {
    for (bool first_high : {false, true}) {
        SCOPED_TRACE(first_high ? "the first loaded high, the later low below it" : "both low, the later above");
        resident_pc t(resident_pc::no_installation);
        if (first_high) t.m.pc.start_memory_chain(environment_segment - 1, memory_top_segment, 0xD000, 0xE000);
        other_library other(t.m.pc);
        const std::vector<uint32_t> vectors_before = vectors(t.m);
        const uint32_t free_before = t.m.pc.free_paragraphs();
        const uint16_t first =
            t.m.load_com(topicpop_com(), " C:", first_high ? 0xD001 : t.m.next_program_segment(), "C:\\TOPICPOP.COM");
        ASSERT_EQ(t.m.run(5'000'000), stop_reason::program_ended);
        ASSERT_TRUE(t.m.ended.kept_resident);
        // Hidden from the later's walk: its block names another owner meanwhile.
        const uint32_t first_owner = pc_model::linear(uint16_t(first - 1), 1);
        t.m.pc.write16(first_owner, 0x0008);
        run_again later(t.m, first_high ? " /L C:" : " C:", first_high ? first_program_segment : 0);
        t.m.pc.write16(first_owner, first);
        ASSERT_EQ(later.reason, stop_reason::program_ended) << t.m.fault_text;
        ASSERT_TRUE(t.m.ended.kept_resident);

        run_again again(t.m, " C:\\OTHER");
        ASSERT_EQ(again.reason, stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(again.last_line(), "TopicPop was resident already and now reads C:\\OTHER\\");
        t.psp = first;
        EXPECT_EQ(help_path_of(t), "C:\\");
        t.psp = later.psp;
        EXPECT_EQ(help_path_of(t), "C:\\OTHER\\");

        for (uint16_t copy : {later.psp, first}) {
            SCOPED_TRACE(copy == first ? "the first's removal" : "the later's removal");
            t.psp = copy;
            t.steady_foreground(0);
            ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
            EXPECT_NE(t.row(6).find(copy == first ? "Fixture library" : "Other library"), std::string::npos) << t.row(6);
            ASSERT_TRUE(t.leave_pop_up());
            run_again removal(t.m, " /U");
            ASSERT_EQ(removal.reason, stop_reason::program_ended) << t.m.fault_text;
            EXPECT_EQ(t.m.ended.status, 0);
            EXPECT_EQ(removal.last_line(), "TopicPop was removed from memory.");
        }
        EXPECT_EQ(vectors(t.m), vectors_before);
        EXPECT_EQ(t.m.pc.free_paragraphs(), free_before);
        run_again none(t.m, " /U");
        EXPECT_EQ(none.last_line(), "TopicPop is not resident: nothing removed.");
    }
}

// Another build loaded since, its hooks at the same offsets in its own
// segment, over this one's vectors: a second start of this build says the
// copy found comes behind it and changes nothing; this build's /U takes none
// of the other's vectors for its own and removes nothing; the other's own
// /U, then this one's, remove both.
TEST(ResidentCopy, AnotherBuildLoadedSinceComesFirst) {
    resident_pc t;
    ASSERT_TRUE(t.m.ended.kept_resident);
    const uint16_t ours = t.psp;
    other_library other(t.m.pc);
    const std::vector<uint32_t> vectors_ours = vectors(t.m);
    const std::vector<uint8_t> image = other_build();
    run_again theirs(t.m, " C:\\OTHER", 0, nullptr, image);
    ASSERT_EQ(theirs.reason, stop_reason::program_ended) << t.m.fault_text;
    ASSERT_TRUE(t.m.ended.kept_resident);
    const std::vector<uint32_t> vectors_theirs = vectors(t.m);
    const uint32_t free_before = t.m.pc.free_paragraphs();

    run_again again(t.m, " C:\\HELP");
    ASSERT_EQ(again.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 1);
    EXPECT_FALSE(t.m.ended.kept_resident);
    EXPECT_EQ(again.last_line(), "TopicPop is resident behind another build: nothing changed.");
    EXPECT_EQ(help_path_of(t), "C:\\");

    run_again refused(t.m, " /U");
    ASSERT_EQ(refused.reason, stop_reason::program_ended) << t.m.fault_text;
    EXPECT_EQ(t.m.ended.status, 1);
    EXPECT_EQ(refused.last_line(), "TopicPop stays: a later program took over 09h 1Ch 13h 28h 10h; remove it first.");
    EXPECT_EQ(vectors(t.m), vectors_theirs);
    EXPECT_EQ(t.m.pc.free_paragraphs(), free_before);

    t.psp = theirs.psp;
    t.steady_foreground(0);
    ASSERT_TRUE(t.pop_up_on_next_tick()) << t.m.fault_text;
    EXPECT_EQ(t.row(6, 15, 27), "Other library");
    ASSERT_TRUE(t.leave_pop_up());

    run_again their_removal(t.m, " /U", 0, nullptr, image);
    EXPECT_EQ(their_removal.last_line(), "TopicPop was removed from memory.");
    EXPECT_EQ(vectors(t.m), vectors_ours);
    run_again our_removal(t.m, " /U");
    EXPECT_EQ(our_removal.last_line(), "TopicPop was removed from memory.");
    t.psp = ours;
}

// A program that stays resident in the block from segment on, paragraphs of
// it (0: all that is free there), its own; with a vector, INT 28h leads into
// it, to a far jump on to the handler it found; text at each offset given.
void resident_program(pc_machine& m, uint16_t segment, uint16_t paragraphs, bool takes_a_vector,
                      const std::string& text = "", std::vector<uint32_t> at = {}) {
    m.pc.give_memory(segment, paragraphs, segment);
    for (uint32_t offset : at)
        for (size_t i = 0; i < text.size(); ++i) m.pc.write8(pc_model::linear(segment, 0) + offset + uint32_t(i), uint8_t(text[i]));
    if (!takes_a_vector) return;
    const uint32_t jump = pc_model::linear(segment, 0x100);
    m.pc.write8(jump, 0xEA);
    m.pc.write16(jump + 1, m.pc.vector_offset(0x28));
    m.pc.write16(jump + 3, m.pc.vector_segment(0x28));
    m.pc.set_vector(0x28, segment, 0x100);
}

// Another build is another TopicPop's sign-on in the memory of a program that
// one of the five vectors leads into: a program that only holds the text,
// wherever it holds it (a buffer of what was typed or shown, say), is none,
// nor is one that takes a vector but holds no sign-on. The sign-on is looked
// for in a block's first 65,520 bytes, a block of more than 64 KB too; and
// the walk ends at the last block, a program's own too.
TEST(ResidentCopy, AnotherBuildIsMoreThanItsSignOn) {
    const std::string probe = "\r\n TopicPop, ";
    const std::string banner = probe + "pop-up help for whatever program runs. ";
    struct program {
        uint16_t segment, paragraphs;
        bool takes_a_vector;
        std::string text;
        std::vector<uint32_t> at;
        bool another_build;
    };
    std::vector<program> programs;
    for (const std::string& text : {probe, banner, banner + '\0'})
        for (uint32_t at : {0x00u, 0x5Cu, 0x1234u, 0x8000u - uint32_t(text.size())})
            for (bool vector : {false, true}) programs.push_back({0x6000, 0x800, vector, text, {at}, vector});
    programs.push_back({0x6000, 0x800, true, "", {}, false});
    programs.push_back({0x6000, 0x800, true, probe.substr(0, 11), {0x200}, false});
    // Past what 16 bits count of a block of 1010h paragraphs.
    programs.push_back({0x6000, 0x1010, true, probe, {0x1000}, true});
    programs.push_back({0x6000, 0x1010, true, probe, {0xFFF0 - 12}, true});
    // The last block of the chain.
    programs.push_back({0x9000, 0, true, "", {}, false});
    programs.push_back({0x9000, 0, true, probe, {0x300}, true});
    for (const program& p : programs) {
        SCOPED_TRACE(testing::Message() << std::hex << "at " << p.segment << ", " << p.paragraphs << " paragraphs, "
                                        << (p.takes_a_vector ? "a vector, " : "") << p.text.size() << " bytes of text at "
                                        << (p.at.empty() ? 0 : p.at[0]));
        for (const char* tail : {" /U", " C:"}) {
            SCOPED_TRACE(tail);
            pc_machine m;
            resident_program(m, p.segment, p.paragraphs, p.takes_a_vector, p.text, p.at);
            run_again start(m, tail);
            ASSERT_EQ(start.reason, stop_reason::program_ended) << m.fault_text;
            if (tail == std::string(" /U")) {
                EXPECT_EQ(m.ended.status, 1);
                EXPECT_EQ(start.last_line(), p.another_build
                                                 ? "Another build of TopicPop is resident: its own TOPICPOP /U removes it."
                                                 : "TopicPop is not resident: nothing removed.");
            } else {
                EXPECT_TRUE(m.ended.kept_resident);
                EXPECT_EQ(start.printed.find("Another build") != std::string::npos, p.another_build) << start.printed;
            }
        }
    }
}

// Installation gives the environment back: DOS keeps the block and its header alone.
TEST(ResidentCopy, InstallationTakesTheKeptBlockAndOneHeaderFromDos) {
    resident_pc t(resident_pc::no_installation);
    t.install();
    ASSERT_TRUE(t.m.ended.kept_resident);
    EXPECT_EQ(t.m.read16(t.psp, 0x2C), 0) << "the prefix's environment segment";
    uint32_t taken = 0;
    for (const pc_model::memory_block& b : t.m.pc.memory_chain())
        if (b.owner == t.psp) taken += 1u + b.paragraphs;
    EXPECT_EQ(taken, t.m.ended.paragraphs_kept + 1u);
    EXPECT_EQ(t.m.pc.read8(pc_model::linear(environment_segment - 1, 1)), 0) << "the environment's block is free";
}

// A hot key and tick at every instruction of a second start's change: the
// pop-up shows the old folder's page with the old path, or the new folder's
// main menu with the new one, never one with the other.
TEST(SecondStartSweep, AtEveryInstruction) {
    enum class shown { none, old_page, new_menu, other };
    uint64_t length = 0;
    for (uint64_t k = 0; k <= length || length == 0; ++k) {
        SCOPED_TRACE(testing::Message() << "instruction " << k);
        resident_pc t;
        other_library other(t.m.pc);
        t.steady_foreground(0);
        t.keys = key_words("F2");
        ASSERT_TRUE(t.pop_up_on_next_tick());
        ASSERT_TRUE(t.leave_pop_up());
        std::vector<std::pair<shown, std::string>> pop_ups;
        bool seen = false;
        t.also_on_idle = [&](pc_machine&) {
            if (seen) return;
            seen = true;
            const shown s = t.row(1, 16, 27) == "[ Printing ]"   ? shown::old_page
                            : t.row(6, 15, 27) == "Other library" ? shown::new_menu
                                                                   : shown::other;
            pop_ups.emplace_back(s, help_path_of(t));
            t.keys.push_back(key_word("Esc"));
        };
        t.also_on_dos_call = [&](pc_machine&, const pc_registers& r) {
            if (r.ah() == 0x2F) seen = false;  // a pop-up begins
        };
        const uint16_t again = t.m.load_com(topicpop_com(), " C:\\OTHER", t.m.next_program_segment(), "C:\\TOPICPOP.COM");
        ASSERT_EQ(t.m.run_to(pc_model::linear(again, t.symbols["update_resident_copy"]), 5'000'000), stop_reason::predicate);
        if (length == 0) {
            const uint64_t start = t.m.instructions;
            ASSERT_EQ(t.m.run_to(pc_model::linear(again, t.symbols[tty_string]), 100000), stop_reason::predicate);
            length = t.m.instructions - start;
            ASSERT_GT(length, 10u);
            k = ~uint64_t(0);  // the sweep starts at 0
            continue;
        }
        t.m.run(k);
        inject(t, injection::tick_after_hot_key);
        ASSERT_EQ(t.m.run(20'000'000), stop_reason::program_ended) << t.m.fault_text;
        EXPECT_EQ(t.m.ended.status, 0);
        EXPECT_EQ(help_path_of(t), "C:\\OTHER\\");
        // One the tick started over the second start, or the next one.
        if (pop_ups.empty()) {
            t.steady_foreground(0);
            ASSERT_TRUE(t.serve_requests()) << t.m.fault_text;
        }
        ASSERT_EQ(pop_ups.size(), 1u);
        const auto& [what, path] = pop_ups[0];
        EXPECT_TRUE((what == shown::old_page && path == "C:\\") || (what == shown::new_menu && path == "C:\\OTHER\\"))
            << "shown " << int(what) << " with " << path;
    }
}

// A tick, a hot key and tick, or a key at every instruction of the removal:
// no hook of the freed copy runs (its memory is overwritten with INT 3 as
// DOS frees it), no key is lost, and a request is served before the copy
// goes or dropped with it.
TEST(RemovalSweep, AtEveryInstruction) {
    enum class what { tick, tick_after_hot_key, key };
    uint64_t length = 0;
    std::vector<uint32_t> vectors_before;
    for (what injected : {what::tick, what::tick_after_hot_key, what::key})
        for (uint64_t k = 0; k <= length || length == 0; ++k) {
            SCOPED_TRACE(testing::Message() << "instruction " << k << ", injection " << int(injected));
            resident_pc t(resident_pc::no_installation);
            vectors_before = vectors(t.m);
            t.install();
            ASSERT_TRUE(t.m.ended.kept_resident);
            t.keys.push_back(key_word("Esc"));  // for a pop-up over the removal
            t.also_on_dos_call = [&](pc_machine& m, const pc_registers& r) {
                if (r.ah() != 0x49 || r.es != t.psp) return;
                t.keys.clear();
                for (uint32_t at = 0; at < m.resident_paragraphs * 16u; ++at) m.pc.write8(pc_model::linear(t.psp, 0) + at, 0xCC);
            };
            const uint16_t removal = t.m.load_com(topicpop_com(), " /U", t.m.next_program_segment(), "C:\\TOPICPOP.COM");
            ASSERT_EQ(t.m.run_to(pc_model::linear(removal, t.symbols["remove_resident_copy"]), 5'000'000),
                      stop_reason::predicate);
            if (length == 0) {
                const uint64_t start = t.m.instructions;
                ASSERT_EQ(t.m.run_to(pc_model::linear(removal, t.symbols[tty_string]), 100000), stop_reason::predicate);
                length = t.m.instructions - start;
                ASSERT_GT(length, 50u);
                k = ~uint64_t(0);
                continue;
            }
            const uint32_t pop_ups = t.pop_ups;
            t.m.run(k);
            if (injected == what::key)
                t.m.press_key({0x1E, 0x9E});
            else
                inject(t, injected == what::tick ? injection::tick : injection::tick_after_hot_key);
            ASSERT_EQ(t.m.run(20'000'000), stop_reason::program_ended) << t.m.fault_text;
            EXPECT_EQ(t.m.ended.status, 0);
            EXPECT_EQ(vectors(t.m), vectors_before);
            EXPECT_LE(t.pop_ups, pop_ups + 1);
            // After it too: ticks, the hot key, a key.
            t.steady_foreground(0);
            t.hot_key();
            for (int i = 0; i < 3; ++i) {
                t.m.tick();
                t.m.run(20000);
            }
            EXPECT_EQ(t.m.stub_calls[3], 0u) << "an INT 3 of the freed copy ran";
            if (injected == what::key) EXPECT_EQ(t.m.pc.key_buffer, std::deque<uint16_t>{0x1E61});
        }
}
