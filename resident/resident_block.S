# The resident block, laid out as resident/resident_layout.h says, and the
# transfer area that DOS is given during a pop-up.
#include "resident/resident_layout.h"
        .code16
        .data
        .globl  resident_block
resident_block:
        .fill   RB_PRIVATE_DTA, 1, 0
        .word   private_transfer_area
        .fill   RB_SIZE - RB_PRIVATE_DTA - 2, 1, 0

        .bss
private_transfer_area:
        .skip   128
