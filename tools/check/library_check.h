// The checker's walk: the library from mainhelp.mnu through the menus and
// page files that TOPICPOP can reach, then every other file of the folder,
// each read by TOPICPOP's own readers. Any tool that checks a library links
// the library_check target.
#pragma once

#include <string>

#include "tools/check/findings.h"

struct check_totals {
    int files = 0;  // menus and page files read
    int pages = 0;  // pages TOPICPOP can show
};

// The folder must be mounted as the help directory and TOPICPOP started
// (tools/common/help_drive.h). shown_folder prefixes every file name in
// the report. Reads only: the folder is left as it was.
check_totals check_library(const std::string& shown_folder, findings& out);
