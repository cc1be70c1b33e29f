// One reset of everything the portable code keeps in static storage, back
// to what the program has when DOS loads it. Each file's state is grouped
// in one object (help_files, screen, window, line_reader, menu_tables,
// paging, browser, resident_block), used by its fields' names, so that one
// assignment per object resets it and a variable added to a group cannot
// be missed.
#pragma once

void reset_portable_state();
