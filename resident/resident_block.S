# The resident block, laid out as resident/resident_layout.h says. No DOS
# function that a pop-up calls (open, read, seek, close) writes the transfer
# area, so the pop-up's may lie on any resident bytes: on the bottom of the
# stack area, which the pop-up's stack stays 512 bytes short of.
#include "resident/resident_layout.h"
        .code16
        .data
        .globl  resident_block
resident_block:
        .fill   RB_PRIVATE_DTA, 1, 0
        .word   __stack_bottom
        .fill   RB_SIZE - RB_PRIVATE_DTA - 2, 1, 0
