// Each topic's file name: the one its heading gives in {#name}, or an 8.3
// name made from its heading, unique in the library whatever its case.
#pragma once

#include "tools/builder/diagnostics.h"
#include "tools/builder/outline.h"

// Fills file_name of every topic; a given name TOPICPOP cannot use, or one
// that two topics give, is an error in out.
void name_files(library_source& library, diagnostics& out);
