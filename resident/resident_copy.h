// A copy of this program already resident: found, given another folder, or removed.
#pragma once

#include <cstdint>

// As resident_copy.S answers them.
enum resident_copy_found : uint16_t {
    no_copy_resident = 0,
    same_copy_resident = 1,
    other_build_resident = 2,
    memory_chain_damaged = 3,      // the walk stopped on a bad block: nothing is known beyond it
    same_copy_shadowed = 4,        // by another build loaded later, which takes the vectors first
};
// Walks DOS's memory chain, upper memory included; remembers the copy of
// this program found, the one installed last where there are several.
extern "C" uint16_t find_resident_copy();
// Copies two ranges of this program over the same places of the copy found,
// as one step for any pop-up of it.
extern "C" void update_resident_copy(const void* first, uint16_t first_size, const void* second, uint16_t second_size);
// 0 when removed; else a bit for each vector of TAKEN_VECTORS, in its order,
// that another program holds, and the copy stays.
extern "C" uint16_t remove_resident_copy();
