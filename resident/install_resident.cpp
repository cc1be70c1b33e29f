// Installation. Until the resident core is built, start-up ends here as an
// ordinary program: this is the place where the hooks go in.
#include "resident/install_resident.h"

void install_resident() {}
