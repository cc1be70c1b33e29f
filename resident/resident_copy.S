# A copy of TopicPop already resident: found in DOS's memory chain, given
# another help folder, or removed. Start-up's alone, behind the kept block.
#include "resident/interrupt_level.h"
#include "resident/taken_vectors.h"

        .code16
        .section .transient.text, "ax"

get_list_of_lists = 0x52        /* ES:BX; the first memory block's segment at ES:BX-2 */
blocks_destroyed = 7            /* DOS's error: memory control blocks destroyed */
banner_probe = 12               /* "\r\n TopicPop, ": another build's sign-on kept too */

# Compiled code calls these near with 32-bit returns and keeps values in every
# 32-bit register, which DOS may change: all of them are kept around the
# body, and the result goes into the saved EAX.
        .macro  enter_kept
        push    %esp
        pushal
        mov     %sp, %bp
        cld
        .endm
        .macro  leave_kept
        popal
        pop     %esp
        retl
        .endm
saved_ax = 28                   /* in pushal's frame, from BP */
first_argument = 40             /* behind it, ESP's copy and the return address */

# What find_resident_copy answers, as resident_copy.h names them.
no_copy = 0
same_copy = 1                   /* its program segment prefix in resident_copy_segment */
other_build = 2
chain_damaged = 3
same_copy_shadowed = 4          /* by another build that holds vectors it took */

# Walks every block, upper memory included on DOS 5 and later with the link
# state put back as it was. Of the copies of this same program it keeps the
# one installed last, whose vectors held by later programs are a subset of
# every other copy's: the one the vectors lead to first, whose removal gives
# the vectors back to the copy below. A walk that meets a block that is
# neither 'M' nor 'Z', or one that would end past 1 MB, answers
# chain_damaged whatever it found before: what lies beyond is unknown; so
# does a link of upper memory that DOS refuses, having found the chain
# damaged itself.
        .globl  find_resident_copy
find_resident_copy:
        enter_kept
        xor     %ax, %ax
        mov     %ax, resident_copy_segment
        mov     %ax, other_builds_hold
        mov     $get_dos_version, %ah
        int     $dos
        call    link_upper_memory
        jnc     1f
        cmp     $blocks_destroyed, %ax  # DOS found the chain damaged walking it
        je      7f
1:      mov     $get_list_of_lists, %ah
        int     $dos
        mov     %es:-2(%bx), %ax        # the first block's header
2:      mov     %ax, %es
        mov     %es:mcb_type, %dl       # kept in DL across the look at the block
        cmp     $'M', %dl
        je      3f
        cmp     $'Z', %dl
        jne     7f
3:      inc     %ax                     # the block itself
        cmp     %ax, %es:mcb_owner      # a program's own block
        jne     6f
        mov     %cs, %cx
        cmp     %ax, %cx                # this process
        je      6f
        push    %ax
        call    look_at_program_block
        pop     %ax
6:      cmp     $'Z', %dl
        je      8f
        add     %es:mcb_paragraphs, %ax
        jnc     2b
7:      mov     $chain_damaged, %ax
        jmp     9f
8:      mov     $no_copy, %ax
        cmp     %ax, resident_copy_segment
        je      4f
        mov     $same_copy, %al
        mov     resident_copy_held, %cx
        test    %cx, other_builds_hold
        jz      9f
        mov     $same_copy_shadowed, %al
        jmp     9f
4:      cmp     %ax, other_builds_hold
        je      9f
        mov     $other_build, %al
9:      mov     %ax, saved_ax(%bp)
        call    put_upper_memory_link_back
        leave_kept

# The program block at AX, behind the header at ES. This same program when
# its code and constant data are byte for byte where ours are, so every field
# of it lies where ours does: kept when its held vectors are a subset of the
# copy kept so far. Another build when one of the vectors leads into it and
# it holds another TopicPop's sign-on, a text alone being no proof: the
# vectors it holds are added to other_builds_hold. Keeps DX and ES; changes
# AX, BX, CX, SI, DI.
look_at_program_block:
        push    %es
        push    %dx
        mov     %es:mcb_paragraphs, %bx
        mov     %ax, %es
        mov     %ax, %dx
        cmp     $__kept_paragraphs, %bx
        jne     1f
        mov     $__resident_start, %si
        mov     %si, %di
        mov     $__constants_size, %cx
        repe cmpsb
        jne     1f
        call    held_vectors
        cmpw    $0, resident_copy_segment
        je      5f
        mov     resident_copy_held, %bx
        not     %bx
        test    %bx, %cx                # held only where the one kept is held too
        jnz     8f
5:      mov     %dx, resident_copy_segment
        mov     %cx, resident_copy_held
        jmp     8f
1:      push    %bx
        call    held_vectors
        pop     %bx
        mov     %dx, %es
        mov     %di, %cx                # the vectors that lead into it
        jcxz    8f
        # Its sign-on anywhere in the block's first 65,520 bytes.
        cmp     $0x0FFF, %bx
        jb      2f
        mov     $0x0FFF, %bx
2:      shl     $4, %bx                 # bytes
        sub     $banner_probe, %bx      # the last place the sign-on may start
        jb      8f
        xor     %dx, %dx
3:      mov     $sign_on_text_1, %si
        mov     %dx, %di
        push    %cx
        mov     $banner_probe, %cx
        repe cmpsb
        pop     %cx
        je      4f
        inc     %dx
        cmp     %bx, %dx
        jbe     3b
        jmp     8f
4:      or      %cx, other_builds_hold
8:      pop     %dx
        pop     %es
        ret

# For the program whose segment is DX: CX, bit n for each vector of
# taken_vectors' row n that does not point at its hook there, segment and
# offset both (another build has its hooks at the same offsets in its own
# segment); DI, bit n for each that leads into that segment, as a resident
# program writes its hooks' vectors. Changes AX, BX, SI; ES = 0.
held_vectors:
        xor     %cx, %cx
        xor     %di, %di
        mov     %cx, %es                # the vector table
        mov     $taken_vectors, %si
        mov     $1, %ax                 # this row's bit
1:      mov     (%si), %bx              # the vector
        shl     $2, %bx
        cmp     %dx, %es:2(%bx)
        jne     2f
        or      %ax, %di
        push    %ax
        mov     2(%si), %ax             # its hook
        cmp     %ax, %es:(%bx)
        pop     %ax
        je      3f
2:      or      %ax, %cx
3:      shl     $1, %ax
        add     $6, %si
        cmp     $taken_vectors_end, %si
        jb      1b
        ret

# (source, count, source, count): copies the two ranges of this program
# over the same offsets of the resident copy found, with interrupts
# disabled, so that a pop-up finds either all of the old values or all of
# the new.
        .globl  update_resident_copy
update_resident_copy:
        enter_kept
        mov     resident_copy_segment, %es
        cli
        mov     first_argument(%bp), %si
        mov     %si, %di
        mov     first_argument + 4(%bp), %cx
        rep movsb
        mov     first_argument + 8(%bp), %si
        mov     %si, %di
        mov     first_argument + 12(%bp), %cx
        rep movsb
        sti
        leave_kept

# Removes the resident copy found when each of the five vectors it took still
# points at its hook: they get the handlers it found at installation, all
# at once with interrupts disabled, and its memory goes back to DOS. A
# request it has pending goes with that memory: once the vectors are back no
# hook of it runs again. The result is 0 then; else nothing changes and bit
# n is set for each vector of taken_vectors that another program holds.
        .globl  remove_resident_copy
remove_resident_copy:
        enter_kept
        mov     resident_copy_segment, %dx
        cli
        call    held_vectors
        mov     %cx, saved_ax(%bp)
        test    %cx, %cx
        jnz     9f
        mov     $taken_vectors, %si
        push    %ds
1:      lodsw
        xchg    %ax, %di
        shl     $2, %di
        lodsw
        lodsw
        push    %si
        xchg    %ax, %si
        mov     %dx, %ds
        movsw                           # offset, then segment: the vector's order
        movsw
        push    %cs
        pop     %ds
        pop     %si
        cmp     $taken_vectors_end, %si
        jb      1b
        pop     %ds
        sti
        mov     %dx, %es
        mov     $free_memory, %ah
        int     $dos
9:      sti
        leave_kept

        .section .transient.rodata, "a"
# Each vector that installation takes, its hook and the field that keeps the
# handler it found: a row of three words each.
#define TAKEN_VECTOR_ROW(vector, hook, field) .word vector, hook, resident_block + field;
        .globl  taken_vectors, taken_vectors_end
taken_vectors:
        TAKEN_VECTORS(TAKEN_VECTOR_ROW)
taken_vectors_end:

        .section .transient.bss, "aw", @nobits
resident_copy_segment:          /* 0 while none is found */
        .skip   2
resident_copy_held:             /* its held_vectors */
        .skip   2
other_builds_hold:              /* the vectors that lead into another build */
        .skip   2
