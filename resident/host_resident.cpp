// The resident core of the host build: the block lives in ordinary memory
// and installation only tells the model that the program stayed resident.
#include "platform/model/host_pc.h"
#include "resident/install_resident.h"
#include "resident/resident_block.h"

resident_block_fields resident_block{};

void install_resident() { host_pc.kept_resident = true; }
