// The one PC model that the host build of the portable code runs against.
#pragma once

#include "pc_model.h"

extern pc_model host_pc;
