// Installation: the hooks go in and the program stays resident.
#pragma once

// Does not return on DOS: the process ends with the keep-process call.
extern "C" void install_resident();
