# Installation: records the stack every pop-up will run on, takes over the
# five interrupts and ends the process while it stays resident.
#include "resident/interrupt_level.h"

        .code16
        # Runs once, behind the kept block like the rest of start-up: once
        # resident nothing can call it.
        .section .transient.text, "ax"

# Called from compiled code with DS = ES = SS = CS; does not return. Every
# pop-up's stack starts at the top of the stack area, over start-up's own
# frames, which are never returned to; the memory kept ends there (the
# linker's __kept_paragraphs, counted from the program segment prefix,
# which in a .COM is CS).
psp_environment = 0x2C

        .globl  install_resident
install_resident:
        cli
        mov     $__stack_top, %sp
        push    %ds
        mov     %ss, RB(RESIDENT_STACK)
        mov     %sp, RB(RESIDENT_STACK) + 2
        sti
        # The environment is start-up's alone: back to DOS, and the prefix
        # says so, for memory listers and for DOS.
        xor     %ax, %ax
        xchg    %ax, psp_environment
        mov     %ax, %es
        mov     $free_memory, %ah
        int     $dos
        mov     $get_dos_version, %ah   # the critical-error answer and flag depend on it
        int     $dos
        mov     %al, RB(DOS_MAJOR_VERSION)
        mov     $get_busy_flag_address, %ah
        int     $dos
        mov     %bx, RB(INDOS_FLAG)
        mov     %es, RB(INDOS_FLAG) + 2
        # DOS's critical-error flag: the byte after the busy byte on DOS 2,
        # the byte before it from DOS 3 on.
        inc     %bx
        cmpb    $3, RB(DOS_MAJOR_VERSION)
        jb      1f
        sub     $2, %bx
1:      mov     %bx, RB(CRITICAL_ERROR_FLAG)
        # Each row of taken_vectors: the vector, its hook, the field.
        mov     $taken_vectors, %di
2:      mov     (%di), %al
        mov     2(%di), %dx
        mov     4(%di), %si
        call    take_over_vector
        add     $6, %di
        cmp     $taken_vectors_end, %di
        jb      2b
        mov     $__kept_paragraphs, %dx
        mov     $(keep_process << 8), %ax
        int     $dos

# Vector AL: the handler found goes to the offset, segment pair at SI, then
# the vector points at CS:DX. Each vector is read just before it is replaced.
# Keeps DI.
take_over_vector:
        mov     $get_vector, %ah
        int     $dos
        # Offset first, the order of a far jump or call through it; the
        # pop-up's install_stand_in keeps what it gives back to DOS segment first.
        mov     %bx, (%si)
        mov     %es, 2(%si)
        mov     $set_vector, %ah
        int     $dos
        ret
