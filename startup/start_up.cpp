// Start-up: sign-on, the command line, the help path and the first names.
#include "startup/start_up.h"

#include <cstring>
#include <iterator>

#include "browser/browser.h"
#include "helpfiles/help_path.h"
#include "resident/install_resident.h"
#include "resident/resident_copy.h"
#include "resident/taken_vectors.h"
#include "screen/banner.h"
#include "startup/sign_on.h"
#include "startup/transient.h"

namespace {

// Start-up's own texts, not kept: what stands for a missing argument, and
// the argument that asks for the usage.
transient_text const char no_directory[] = "*";
transient_text const char usage_request[] = "/?";
transient_text const char upper_memory_text[] = "TopicPop is resident in upper memory at segment ";
transient_text const char segment_tail[] = "h.\r\n";

transient_text const char resident_already_text[] = "TopicPop was resident already and now reads ";
transient_text const char line_end[] = "\r\n";
transient_text const char other_build_text[] = "Another build of TopicPop is resident; this one stays beside it.\r\n";
transient_text const char removed_text[] = "TopicPop was removed from memory.\r\n";
transient_text const char not_resident_text[] = "TopicPop is not resident: nothing removed.\r\n";
transient_text const char other_build_kept_text[] = "Another build of TopicPop is resident: its own TOPICPOP /U removes it.\r\n";
transient_text const char chain_damaged_text[] = "TopicPop found DOS's memory chain damaged: nothing changed.\r\n";
transient_text const char shadowed_text[] = "TopicPop is resident behind another build: nothing changed.\r\n";
transient_text const char vectors_held_text[] = "TopicPop stays: a later program took over";
transient_text const char vectors_held_tail[] = "; remove it first.\r\n";

// " 1Ch": a blank, then the vector's number as DOS programmers write it.
struct vector_name {
    char text[5];
};
constexpr vector_name name_of_vector(uint8_t vector) {
    return {{' ', hex_digit(vector >> 4), hex_digit(vector & 0x0F), 'h', '\0'}};
}
// In the order of remove_resident_copy's bits.
#define TAKEN_VECTOR_NAME(vector, hook, field) name_of_vector(vector),
transient_text constexpr vector_name taken_vector_names[] = {TAKEN_VECTORS(TAKEN_VECTOR_NAME)};
#undef TAKEN_VECTOR_NAME

// "/X" in either case, for the letter x.
transient_code bool is_switch(const char* argument, char letter) {
    return argument[0] == '/' && (argument[1] | 0x20) == letter && argument[2] == 0;
}

// TOPICPOP /U: the copy found, the one the vectors lead to first, goes,
// unless a later program holds one of its vectors, which would then lead
// into freed memory.
transient_code int remove_copy() {
    uint16_t found = find_resident_copy();
    if (found != same_copy_resident && found != same_copy_shadowed) {
        tty_string(found == memory_chain_damaged   ? chain_damaged_text
                   : found == other_build_resident ? other_build_kept_text
                                                   : not_resident_text);
        return 1;
    }
    uint16_t held = remove_resident_copy();
    if (!held) {
        tty_string(removed_text);
        return 0;
    }
    tty_string(vectors_held_text);
    for (unsigned n = 0; n < std::size(taken_vector_names); ++n)
        if (held & (1u << n)) tty_string(taken_vector_names[n].text);
    tty_string(vectors_held_tail);
    return 1;
}

}  // namespace

transient_code int start_up(int argument_count, char* arguments[]) {
    tty_string(sign_on_text_1);
    tty_string(sign_on_text_2);
    // Exactly one argument, a directory, /L before it to stay in
    // conventional memory: no DOS directory holds a wildcard (/? asks for
    // the usage), and a longer one would leave no room for a file name
    // behind it.
    const bool stay_low = argument_count == 3 && is_switch(arguments[1], 'l');
    const char* directory = argument_count == 2 + stay_low ? arguments[1 + stay_low] : no_directory;
    if (is_switch(directory, 'u')) {
        if (!stay_low) return remove_copy();
        directory = no_directory;
    }
    uint16_t length = 0;
    bool wildcard = false;
    for (; directory[length]; ++length) wildcard |= directory[length] == '?' || directory[length] == '*';
    if (wildcard || length > longest_help_directory) {
        tty_string(usage_text);
        // Asked for, as DOS programs answer /?, the usage is no failure.
        bool asked = strcmp(directory, usage_request) == 0;
        if (asked) tty_string(usage_details);
        return !asked;
    }
    // One backslash before the file names: the directory's own, or one put behind it.
    memcpy(help_files.help_path, directory, length);
    if (length == 0 || directory[length - 1] != '\\') help_files.help_path[length++] = '\\';
    help_files.help_path[length] = '\0';
    help_files.file_slot = length;
    strcpy(help_files.home_name, main_menu_file);
    strcpy(help_files.previous_name, help_files.home_name);
    // A copy of this same program resident gets the new folder, and starts
    // its next pop-up afresh from the main menu, as after installation: a
    // menu or page remembered from the old folder is not the new one's.
    // Nothing changes past a damaged chain, which may hide a copy, nor in a
    // copy behind another build loaded since, whose window the hot key shows.
    uint16_t found = find_resident_copy();
    if (found == memory_chain_damaged || found == same_copy_shadowed) {
        tty_string(found == memory_chain_damaged ? chain_damaged_text : shadowed_text);
        return 1;
    }
    if (found == same_copy_resident) {
        update_resident_copy(&help_files, sizeof help_files, &browser.main_menu_due, sizeof browser.main_menu_due);
        tty_string(resident_already_text);
        tty_string(help_files.help_path);
        tty_string(line_end);
        return 0;
    }
    if (found == other_build_resident) tty_string(other_build_text);
    // Only when the copy went high, which leaves this process to end.
    if (uint16_t segment = install_resident(stay_low)) {
        tty_string(upper_memory_text);
        tty_hex(segment);
        tty_string(segment_tail);
    }
    return 0;
}
