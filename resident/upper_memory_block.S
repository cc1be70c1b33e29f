# An upper memory block for the kept block, asked of DOS 5 or later through
# the upper memory's link and an allocation strategy of upper memory alone,
# both put back as they were found. Start-up's alone, behind the kept block.
#include "resident/interrupt_level.h"

        .code16
        .section .transient.text, "ax"

allocation_strategy = 0x58      /* AL 00h: AX = strategy; 01h: BX = strategy */
allocate_memory = 0x48          /* BX = paragraphs: AX = the block's segment */
best_fit_upper_memory_alone = 0x41

# Called with AL = DOS's major version and DS = CS. AX = the segment of a
# block of the kept paragraphs in upper memory, which owns itself and
# carries this program's name, or 0 when DOS gives none: before DOS 5, no
# upper memory, too little of it, or no link to it. Changes AX, BX, CX, SI,
# DI, ES.
        .globl  take_upper_memory_block
take_upper_memory_block:
        push    %dx
        xor     %cx, %cx                # no block yet
        call    link_upper_memory
        jc      8f                      # nothing changed
        mov     $(allocation_strategy << 8 | 0x00), %ax
        int     $dos
        mov     %al, %dl                # every strategy fits a byte
        mov     $(allocation_strategy << 8 | 0x01), %ax
        mov     $best_fit_upper_memory_alone, %bx
        int     $dos
        jc      1f
        mov     $allocate_memory, %ah
        mov     $__kept_paragraphs, %bx
        int     $dos
        jc      1f
        xchg    %ax, %cx
1:      # Both put back, the failing ways too: a strategy not taken is put
        # back as it stands.
        mov     $(allocation_strategy << 8 | 0x01), %ax
        movzbw  %dl, %bx
        int     $dos
        call    put_upper_memory_link_back
        jcxz    8f
        # Owned by itself, so that it stays when this process ends; named as
        # DOS's loader named this program's block.
        mov     %cx, %ax
        dec     %ax
        mov     %ax, %es
        mov     %cx, %es:mcb_owner
        mov     %cs, %si
        dec     %si
        push    %ds
        mov     %si, %ds
        mov     $mcb_name, %si
        mov     %si, %di
        movsl
        movsl
        pop     %ds
8:      xchg    %ax, %cx
        pop     %dx
        ret
