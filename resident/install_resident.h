// Installation: the hooks go in and the program stays resident.
#pragma once

#include <cstdint>

// Unless stay_low, moves the copy into upper memory when DOS has some. Then
// returns the copy's segment, which leaves this process free to end; in
// conventional memory, or where LH put it, does not return on DOS: the
// process ends with the keep-process call. The host build returns 0.
extern "C" uint16_t install_resident(bool stay_low);
