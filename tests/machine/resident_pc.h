// A machine with TOPICPOP resident over the fixture library, and the few
// moves the resident tests and the benchmark make on it: the hot key, a
// script of keys typed while the browser waits, and looks at the resident
// block.
#pragma once

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "resident/resident_layout.h"
#include "tests/machine/machine.h"
#include "tests/machine/programs.h"
#include "tests/machine/symbols.h"
#include "tools/common/key_names.h"

// The key words of the help window's keys, by the names the previewer
// takes ("F2 PgDn Esc"); throws for a name that is none of them.
inline std::deque<uint16_t> key_words(std::string_view names) {
    key_script script = parse_keys(names);
    if (!script.unknown.empty()) throw std::invalid_argument("no key named " + script.unknown);
    std::deque<uint16_t> words;
    for (const help_key* k : script.keys) {
        if (k->pops_up) throw std::invalid_argument("the hot key has no key word");
        words.push_back(k->key_word);
    }
    return words;
}

// Every cell different, so a restore that misses one shows.
inline void fill_screen_with_pattern(pc_model& pc) {
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c)
            pc.set_cell(r, c, uint8_t('!' + (r * 3 + c) % 90), uint8_t(0x07 + (r + c) % 0x70));
}

inline std::array<uint8_t, 4000> text_buffer(const pc_model& pc) {
    std::array<uint8_t, 4000> cells{};
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = pc.read8(pc.cell_address(0, 0) + uint32_t(i));
    return cells;
}

struct resident_pc {
    pc_machine m;
    const symbol_table& symbols = topicpop_symbols();
    uint16_t psp = 0;  // TOPICPOP's segment
    stop_reason installation = stop_reason::fault;

    // Keys typed one at a time, each once the browser waits with the buffer
    // empty; and the pop-ups begun (each asks DOS for the transfer address once).
    std::deque<uint16_t> keys;
    uint32_t pop_ups = 0;
    uint64_t idle_in_pop_up = 0, idle_at_last_key = 0;

    // Installs at once unless told to wait, so a test can watch installation.
    static constexpr const char* no_installation = nullptr;
    explicit resident_pc(const char* tail = " C:", const std::string& library = FIXTURE_DIR "/library") {
        m.pc.drive_root = library;
        m.on_dos_call = [this](pc_machine& machine, const pc_registers& r) {
            if (r.ah() == 0x2F) ++pop_ups;
            if (also_on_dos_call) also_on_dos_call(machine, r);
        };
        m.pc.on_idle = [this](pc_model& pc) {
            if (!popup_active()) return;
            ++idle_in_pop_up;
            if (also_on_idle) also_on_idle(m);
            if (pc.key_buffer.empty() && !keys.empty()) {
                pc.type_key(keys.front());
                keys.pop_front();
                idle_at_last_key = idle_in_pop_up;
            }
        };
        if (tail) install(tail);
    }

    // What the program does not keep is DOS's again: it is overwritten with
    // INT 3 instructions, so that a resident use of any of it shows; all but
    // the header of the memory block behind it. A copy that moved itself
    // into upper memory keeps nothing where it was loaded, and psp is then
    // the copy's.
    void install(const char* tail = " C:", uint16_t segment = 0) {
        psp = m.load_com(topicpop_com(), tail, segment ? segment : m.next_program_segment(), "C:\\TOPICPOP.COM");
        installation = m.run(20'000'000);
        installed();
    }
    // The same, for a test that ran the installation itself.
    void installed() {
        const uint16_t copy = m.pc.vector_segment(0x09);
        const bool moved = !m.ended.kept_resident && m.ended.status == 0 && copy != psp && m.pc.in_upper_memory(uint16_t(copy - 1));
        if (!m.ended.kept_resident && !moved) return;
        const uint32_t kept = moved ? 0 : m.ended.paragraphs_kept * 16u + 16;
        for (uint32_t at = kept; at < 0x10000; ++at) m.pc.write8(pc_model::linear(psp, 0) + at, 0xCC);
        if (!moved) return;
        psp = copy;
        m.resident_psp = copy;
        m.resident_paragraphs = m.pc.read16(pc_model::linear(uint16_t(copy - 1), 3));
    }
    std::function<void(pc_machine&, const pc_registers&)> also_on_dos_call;
    std::function<void(pc_machine&)> also_on_idle;  // in a pop-up

    uint16_t block(int field) const { return uint16_t(symbols["resident_block"] + field); }
    uint8_t byte(int field) const { return m.read8(psp, block(field)); }
    uint16_t word(int field) const { return m.read16(psp, block(field)); }
    bool popup_active() const { return byte(RB_POPUP_ACTIVE) != 0; }
    bool popup_requested() const { return byte(RB_POPUP_REQUESTED) != 0; }

    uint16_t foreground(small_program program) { return m.load_com(program_image(program)); }

    // steady_loop in the foreground, making the calls given, past its set-up.
    uint16_t steady_foreground(uint8_t calls) {
        uint16_t fg = foreground(small_program::steady_loop);
        m.write16(fg, STEADY_CALLS, calls);
        m.run_until([&] { return m.read16(fg, STEADY_LOOP) != 0; }, 1000);
        return fg;
    }
    uint32_t loop_head(uint16_t fg) const { return pc_model::linear(fg, m.read16(fg, STEADY_LOOP)); }
    bool to_loop_head(uint16_t fg) { return m.run_to(loop_head(fg), 2'000'000) == stop_reason::predicate; }

    // Ctrl down, slash down and up, Ctrl up, as the keyboard sends them.
    void hot_key() { m.press_key({0x1D, 0x35, 0xB5, 0x9D}); }

    // Over a program that computes: the hot key, then the tick that starts
    // the pop-up; on until the browser waits.
    bool pop_up_on_next_tick() {
        hot_key();
        m.run_until([this] { return popup_requested(); }, 100000);
        m.tick();
        return run_until_waiting();
    }

    // Ticks as the timer gives them, until one has started a pop-up.
    bool tick_until_pop_up(int ticks = 20) {
        for (int i = 0; i < ticks && !popup_active(); ++i) {
            m.tick();
            m.run(5000);
        }
        return popup_active();
    }

    // The browser waits for a key, every scripted key taken.
    bool browser_waiting() const {
        return popup_active() && keys.empty() && m.pc.key_buffer.empty() && idle_in_pop_up > idle_at_last_key + 2;
    }
    bool run_until_waiting(uint64_t limit = 40'000'000) {
        return m.run_until([this] { return browser_waiting(); }, limit) == stop_reason::predicate;
    }
    // Esc, and on until the pop-up has returned to the interrupted program.
    bool leave_pop_up(uint64_t limit = 10'000'000) {
        keys.push_back(key_word("Esc"));
        return m.run_until([this] { return !popup_active() && keys.empty(); }, limit) == stop_reason::predicate;
    }
    // Every request left, served: each pop-up started by the ticks that come
    // and left with Esc. False when one would not start or end.
    bool serve_requests() {
        for (int round = 0; round < 4; ++round) {
            m.run(50000);  // what is on its way (keys, ticks, a pop-up starting) arrives
            if (popup_requested() && !popup_active() && !tick_until_pop_up()) return false;
            if (!popup_active()) return true;
            if (!run_until_waiting() || !leave_pop_up()) return false;
        }
        return false;
    }
    // The pop-up's stack below the word it starts at, marked so that its
    // deepest use shows afterwards.
    static constexpr uint8_t untouched_stack = 0xA5;
    uint16_t stack_bottom() const { return symbols["__stack_bottom"]; }
    uint16_t stack_start() const { return word(RB_RESIDENT_STACK + 2); }
    void mark_resident_stack() {
        for (uint16_t at = stack_bottom(); at < stack_start(); ++at)
            m.pc.write8(pc_model::linear(psp, at), untouched_stack);
    }
    // Bytes used since it was marked.
    uint16_t deepest_stack_use() const {
        for (uint16_t at = stack_bottom(); at < stack_start(); ++at)
            if (m.pc.read8(pc_model::linear(psp, at)) != untouched_stack) return uint16_t(stack_start() - at);
        return 0;
    }

    std::string row(int r, int first = 0, int last = 79) const { return m.pc.row_text(r, first, last); }
    bool main_menu_shown() const { return row(5, 33, 43) == " MAIN MENU "; }
};
