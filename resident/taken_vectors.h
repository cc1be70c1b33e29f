/* The interrupts that installation takes over, in the order of the bits that
   removal reports: each vector, its hook, and the resident block's field that
   keeps the handler found there. The one list of them: the assembly expands
   it into the table that installation and removal walk, start-up into the
   numbers its messages name. ENTRY is a macro of (vector, hook, field). */
#pragma once

#include "resident/resident_layout.h"

#define TAKEN_VECTORS(ENTRY)                               \
    ENTRY(0x09, keyboard_hook, RB_OLD_KEYBOARD_VECTOR)     \
    ENTRY(0x1C, timer_hook, RB_OLD_TIMER_VECTOR)           \
    ENTRY(0x13, disk_hook, RB_OLD_DISK_VECTOR)             \
    ENTRY(0x28, idle_hook, RB_OLD_IDLE_VECTOR)             \
    ENTRY(0x10, video_hook, RB_OLD_VIDEO_VECTOR)
