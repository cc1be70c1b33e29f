# A copy of TopicPop already resident: found in DOS's memory chain, given
# another help folder, or removed. Start-up's alone, behind the kept block.
#include "resident/interrupt_level.h"
#include "resident/taken_vectors.h"

        .code16
        .section .transient.text, "ax"

get_list_of_lists = 0x52        /* ES:BX; the first memory block's segment at ES:BX-2 */
upper_memory_link = 0x58        /* AL 02h: AL = linked; AL 03h: BX = link or not */
mcb_type = 0                    /* 'M', or 'Z' for the last block */
mcb_owner = 1                   /* the owner's program segment prefix, 0 when free */
mcb_paragraphs = 3
no_link_state = 0xFF            /* before DOS 5, or none to put back */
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

# 0 when no TopicPop is resident, 1 when this same program is (its program
# segment prefix then in resident_copy_segment), 2 when another build is.
# Walks every block, upper memory included on DOS 5 and later with the link
# state put back as it was; stops at a block that is neither 'M' nor 'Z' or
# that would end past 1 MB.
        .globl  find_resident_copy
find_resident_copy:
        enter_kept
        movw    $0, saved_ax(%bp)
        movb    $no_link_state, upper_memory_was_linked
        mov     $get_dos_version, %ah
        int     $dos
        cmp     $5, %al
        jb      1f
        mov     $(upper_memory_link << 8 | 0x02), %ax
        int     $dos
        jc      1f
        mov     %al, upper_memory_was_linked
        mov     $(upper_memory_link << 8 | 0x03), %ax
        mov     $1, %bx
        int     $dos
1:      mov     $get_list_of_lists, %ah
        int     $dos
        mov     %es:-2(%bx), %ax        # the first block's header
2:      mov     %ax, %es
        mov     %es:mcb_type, %dl
        cmp     $'M', %dl
        je      3f
        cmp     $'Z', %dl
        jne     8f                      # a damaged chain: no further
3:      inc     %ax                     # the block itself
        cmp     %ax, %es:mcb_owner      # a program's own block
        jne     6f
        mov     %cs, %cx
        cmp     %ax, %cx                # this process
        je      6f
        push    %ax
        call    look_at_program_block
        pop     %ax
        jc      7f                      # this same program
6:      cmp     $'Z', %dl
        je      8f
        add     %es:mcb_paragraphs, %ax
        jc      8f                      # past 1 MB
        jmp     2b
7:      mov     %ax, resident_copy_segment
        movw    $1, saved_ax(%bp)
8:      mov     upper_memory_was_linked, %bl
        cmp     $no_link_state, %bl
        je      9f
        mov     $(upper_memory_link << 8 | 0x03), %ax
        xor     %bh, %bh
        int     $dos
9:      leave_kept

# The program block at AX, behind the header at ES: carry set when it is
# this same program, its code and constant data byte for byte where ours
# are, so every field of it lies where ours does. Else the result becomes 2
# when it holds another TopicPop's sign-on. Changes AX, BX, CX, SI, DI.
look_at_program_block:
        push    %es
        push    %dx
        mov     %es:mcb_paragraphs, %bx
        mov     %ax, %es
        cmp     $__kept_paragraphs, %bx
        jne     1f
        mov     $__resident_start, %si
        mov     %si, %di
        mov     $__constants_size, %cx
        repe cmpsb
        stc
        je      9f
1:      # Another build: its sign-on anywhere in the block's first 65,520 bytes.
        cmp     $0x0FFF, %bx
        jb      2f
        mov     $0x0FFF, %bx
2:      shl     $4, %bx                 # bytes
        sub     $banner_probe, %bx
        jbe     8f
        xor     %dx, %dx
3:      mov     $sign_on_text_1, %si
        mov     %dx, %di
        mov     $banner_probe, %cx
        repe cmpsb
        je      4f
        inc     %dx
        cmp     %bx, %dx
        jb      3b
        jmp     8f
4:      movw    $2, saved_ax(%bp)
8:      clc
9:      pop     %dx
        pop     %es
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
# at once with interrupts disabled, a request it has pending is dropped, and
# its memory goes back to DOS. The result is 0 then; else nothing changes and
# bit n is set for each vector of taken_vectors that another program holds.
        .globl  remove_resident_copy
remove_resident_copy:
        enter_kept
        movw    $0, saved_ax(%bp)
        mov     resident_copy_segment, %dx
        xor     %ax, %ax
        mov     %ax, %es                # the vector table
        mov     $taken_vectors, %si
        mov     $1, %cx                 # this vector's bit
        cli
1:      lodsw                           # the vector, then its hook
        xchg    %ax, %bx
        lodsw
        shl     $2, %bx
        cmp     %ax, %es:(%bx)
        jne     2f
        cmp     %dx, %es:2(%bx)
        je      3f
2:      or      %cx, saved_ax(%bp)
3:      lodsw                           # the field that keeps what it found
        shl     $1, %cx
        cmp     $taken_vectors_end, %si
        jb      1b
        cmpw    $0, saved_ax(%bp)
        jne     9f
        mov     $taken_vectors, %si
        push    %ds
4:      lodsw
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
        jb      4b
        pop     %ds
        mov     %dx, %es
        movb    $0, %es:RB(POPUP_REQUESTED)
        sti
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
resident_copy_segment:
        .skip   2
upper_memory_was_linked:
        .skip   1
