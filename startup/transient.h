// Marks start-up's own code and texts: the DOS build links them outside the
// memory kept resident, so nothing resident can rely on them.
#pragma once

#define transient_code [[gnu::section(".transient.text")]]
#define transient_text [[gnu::section(".transient.rodata")]]
