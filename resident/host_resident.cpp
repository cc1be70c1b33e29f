// The resident core of the host build: the block lives in ordinary memory
// and installation only tells the model that the program stayed resident.
#include "platform/model/host_pc.h"
#include "resident/install_resident.h"
#include "resident/resident_copy.h"
#include "resident/resident_block.h"

resident_block_fields resident_block{};

uint16_t install_resident(bool) {
    host_pc.kept_resident = true;
    return 0;
}

// The host's PC holds no other program: start-up finds no copy resident.
uint16_t find_resident_copy() { return no_copy_resident; }
void update_resident_copy(const void*, uint16_t, const void*, uint16_t) {}
uint16_t remove_resident_copy() { return 0; }
