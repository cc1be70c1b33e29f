# Upper memory linked into DOS's chain of memory blocks for a walk of the
# chain or an allocation, and the link put back as it was found. Start-up's
# alone, behind the kept block.
#include "resident/interrupt_level.h"

        .code16
        .section .transient.text, "ax"

upper_memory_link = 0x58        /* AL 02h: AL = linked; AL 03h: BX = link or not */
no_link_state = 0xFF            /* none to put back */

# With AL = DOS's major version: from DOS 5 on, upper memory linked into
# the chain and the link state found kept for put_upper_memory_link_back.
# Carry set when no link is made, with nothing to put back: before DOS 5,
# AX then 0, or where DOS refuses it, AX then DOS's error (7 when it found
# the chain damaged walking it). Changes AX, BX.
        .globl  link_upper_memory
link_upper_memory:
        movb    $no_link_state, upper_memory_was_linked
        cmp     $5, %al
        jb      8f
        mov     $(upper_memory_link << 8 | 0x02), %ax
        int     $dos
        jc      9f
        push    %ax
        mov     $(upper_memory_link << 8 | 0x03), %ax
        mov     $1, %bx
        int     $dos
        pop     %bx
        jc      9f
        mov     %bl, upper_memory_was_linked
        ret
8:      xor     %ax, %ax
        stc
9:      ret

# The link as link_upper_memory found it, where it made one. Changes AX, BX.
        .globl  put_upper_memory_link_back
put_upper_memory_link_back:
        mov     upper_memory_was_linked, %bl
        cmp     $no_link_state, %bl
        je      9f
        mov     $(upper_memory_link << 8 | 0x03), %ax
        xor     %bh, %bh
        int     $dos
9:      ret

        .section .transient.bss, "aw", @nobits
upper_memory_was_linked:
        .skip   1
