// One reset of everything the portable code keeps in static storage, back
// to what the program has when DOS loads it.
#pragma once

void reset_portable_state();
