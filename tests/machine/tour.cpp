// The browser's deep paths in the machine, measured.
#include "tests/machine/tour.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/machine/resident_pc.h"

namespace {

// A page file long enough to turn pages in, over the fixture library; one
// folder for each process, so that runs side by side do not share it.
std::filesystem::path make_library() {
    auto folder = std::filesystem::temp_directory_path() / ("topicpop-tour-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(FIXTURE_DIR "/library", folder);
    std::ofstream page(folder / "printing.txt", std::ios::binary);
    for (int i = 1; i <= 60; ++i) page << "Line " << i << " of a page file\twith a tab in it\r\n";
    return folder;
}

tour_figures walk(resident_pc& t) {
    tour_figures f;
    if (!t.m.ended.kept_resident) return f.failure = "TOPICPOP did not stay resident", f;
    f.paragraphs_kept = t.m.ended.paragraphs_kept;
    t.foreground(small_program::computing);

    f.stack_area = uint16_t(t.stack_start() - t.stack_bottom());
    t.mark_resident_stack();

    // A tick is due whenever the browser calls DOS or waits, and is taken as
    // soon as it lets interrupts in, on top of whatever it has on its stack.
    uint64_t first_wait = 0;
    t.also_on_dos_call = [](pc_machine& m, const pc_registers&) { m.tick(); };
    t.also_on_idle = [&](pc_machine& m) {
        if (!first_wait) first_wait = m.instructions;
        m.tick();
    };

    t.hot_key();
    t.m.run_until([&] { return t.popup_requested(); }, 100000);
    const uint64_t at_tick = t.m.instructions;
    t.m.tick();
    if (!t.run_until_waiting() || !t.main_menu_shown()) return f.failure = "no main menu", f;
    f.to_main_menu = first_wait - at_tick;

    t.keys = key_words("F2");  // the page file
    if (!t.run_until_waiting()) return f.failure = "no page", f;
    t.also_on_dos_call = [&](pc_machine& m, const pc_registers& r) {
        ++f.page_turn_calls[r.ah()];
        m.tick();
    };
    t.keys = key_words("PgDn");
    if (!t.run_until_waiting()) return f.failure = "no second page", f;
    t.also_on_dos_call = [](pc_machine& m, const pc_registers&) { m.tick(); };

    // The rest of the deep paths: more pages, back, a sub-menu, a missing
    // page's error box, the home menu.
    t.keys = key_words("PgDn PgDn PgUp Left F1 Left F5 Esc Home");
    if (!t.run_until_waiting()) return f.failure = "the tour did not finish", f;
    if (!t.leave_pop_up()) return f.failure = "Esc did not end the pop-up", f;

    f.deepest_stack_use = t.deepest_stack_use();
    f.finished = true;
    return f;
}

}  // namespace

tour_figures take_tour() {
    auto library = make_library();
    tour_figures f;
    {
        resident_pc t(" C:", library.string());
        f = walk(t);
    }
    std::filesystem::remove_all(library);
    return f;
}
