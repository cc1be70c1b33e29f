# Installation: moves the kept block into upper memory where DOS has some,
# records the stack every pop-up will run on, takes over the five interrupts
# and ends the process while the copy stays resident.
#include "resident/interrupt_level.h"

        .code16
        # Runs once, behind the kept block like the rest of start-up: once
        # resident nothing can call it.
        .section .transient.text, "ax"

psp_memory_top = 0x02
psp_environment = 0x2C
psp_handle_table = 0x34         /* offset, then segment: the prefix's own table */
upper_memory = 0xA000           /* where the blocks of upper memory begin */
stay_low_argument = 36          /* in ESP's frame: behind PUSHAL's 32 bytes and the return address */
saved_eax = 28                  /* in PUSHAL's frame */

# Called from compiled code with DS = ES = SS = CS, and the stay-low flag.
# In conventional memory, on DOS 5 and later, without the flag, the kept
# block is copied into an upper memory block when DOS gives one (a copy
# that LH put in upper memory stays); the copy owns its block, and its
# hooks, stack and fields name it alone. Every pop-up's stack starts at the
# top of the stack area. Low, the process ends keeping the paragraphs of
# the linker's __kept_paragraphs, counted from the program segment prefix
# (in a .COM, CS), and this does not return; high, it returns the copy's
# segment, with every register but EAX as it was, and start-up's ending
# gives DOS back everything below.
        .globl  install_resident
install_resident:
        pushal
        # What compiled code returns to, read before any DOS call can change
        # ESP's upper half.
        mov     %esp, start_up_stack
        mov     %ss, start_up_stack + 4
        mov     stay_low_argument(%esp), %bp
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
        mov     RB(DOS_MAJOR_VERSION), %al
        cmp     $3, %al
        jb      2f
        sub     $2, %bx
2:      mov     %bx, RB(CRITICAL_ERROR_FLAG)
        mov     %cs, %dx                # where the copy goes: here, unless high
        test    $0xFF, %bp
        jnz     1f
        cmp     $upper_memory, %dx
        jae     1f
        call    take_upper_memory_block
        test    %ax, %ax
        jz      1f
        # The kept block, its prefix included, as it stands: the environment
        # given back, the help path and names set, DOS's version and flags
        # recorded.
        mov     %ax, %dx
        mov     %ax, %es
        xor     %si, %si
        xor     %di, %di
        mov     $__kept_paragraphs, %cx
        shl     $2, %cx                 # four double words a paragraph
        rep movsl
        # The prefix's fields that name the block it lies in.
        add     $__kept_paragraphs, %ax
        mov     %ax, %es:psp_memory_top
        mov     %dx, %es:psp_handle_table + 2
1:      # Onto the copy's stack, where the hooks refuse a pop-up until
        # installation is done: it is theirs and the interrupted code's.
        cli
        mov     %dx, %ss
        mov     $__stack_top, %sp
        push    %dx                     # the data segment of every pop-up
        mov     %ss, %ss:RB(RESIDENT_STACK)
        mov     %sp, %ss:RB(RESIDENT_STACK) + 2
        sti
        # Each row of taken_vectors: the vector, its hook, the field.
        mov     $taken_vectors, %di
4:      mov     (%di), %al
        mov     2(%di), %dx
        mov     4(%di), %si
        call    take_over_vector
        add     $6, %di
        cmp     $taken_vectors_end, %di
        jb      4b
        mov     %ss, %ax
        mov     %cs, %bx
        cmp     %ax, %bx
        jne     3f
        mov     $__kept_paragraphs, %dx
        mov     $(keep_process << 8), %ax
        int     $dos
3:      # High: back to start-up, which says where the copy went.
        cli
        lss     start_up_stack, %esp
        sti
        movzwl  %ax, %eax
        mov     %eax, saved_eax(%esp)
        push    %ds                     # compiled code's string operations take ES = DS
        pop     %es
        popal
        retl

# Vector AL: the handler found goes to the offset, segment pair at SS:SI,
# then the vector points at SS:DX. Each vector is read just before it is
# replaced. Keeps DI.
take_over_vector:
        mov     $get_vector, %ah
        int     $dos
        # Offset first, the order of a far jump or call through it; the
        # pop-up's install_stand_in keeps what it gives back to DOS segment first.
        mov     %bx, %ss:(%si)
        mov     %es, %ss:2(%si)
        push    %ds
        push    %ss
        pop     %ds
        mov     $set_vector, %ah
        int     $dos
        pop     %ds
        ret

        .section .transient.bss, "aw", @nobits
start_up_stack:
        .skip   6                       # ESP, then SS
