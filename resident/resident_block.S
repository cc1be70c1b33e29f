# The resident block, laid out as resident/resident_layout.h says. DOS is
# given the command tail's 128 bytes of the program segment prefix as the
# pop-up's transfer area: start-up has read the tail by then.
#include "resident/resident_layout.h"
        .code16
        .data
        .globl  resident_block
resident_block:
        .fill   RB_PRIVATE_DTA, 1, 0
        .word   psp_command_tail
        .fill   RB_SIZE - RB_PRIVATE_DTA - 2, 1, 0
