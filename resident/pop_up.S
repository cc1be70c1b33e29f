# The pop-up entry: from a hook, onto the resident stack with private DOS
# state, into the browser, and back with the interrupted program untouched.
#include "resident/interrupt_level.h"

        .code16
        .text

# Called by the timer and idle hooks with interrupts disabled and the request
# taken; returns with every register, FS and GS included, as on entry. The
# compiled browser uses 32-bit registers, so all of them are kept, and the
# upper half of ESP too, which the stack switch would lose. So every upper
# half that the BIOS or DOS may change in the calls made here comes back.
        .globl  pop_up
pop_up:
        # POP ESP loads the ESP that PUSH saw. size: -7 bytes against ESP's
        # upper half taken from pushal's copy
        push    %esp
        pushal
        push    %ds
        push    %es
        push    %fs
        push    %gs
        push    %cs
        pop     %ds
        # popup_active is 0 here: no request is raised during a pop-up, so
        # none starts inside another. size: -1 byte against a MOV of 1
        incb    RB(POPUP_ACTIVE)
        sti
        # Only display page 0 of the 80-column text modes; anything else
        # leaves the request used up. The window lives on page 0: showing it
        # on another page costs 3 kept paragraphs more.
        # What the BIOS may lose of BP, SI and DI, popal gives back.
        mov     $get_video_mode, %ah
        int     $video_bios
        test    %bh, %bh                # the page shown
        jnz     2f
        cmp     $7, %al
        je      1f
        and     $~1, %al                # 2 and 3
        cmp     $2, %al
        jne     2f
1:      call    enter_dos_context
        push    %cs
        pop     %es
        cli
        mov     %ss, RB(INTERRUPTED_STACK)
        mov     %sp, RB(INTERRUPTED_STACK) + 2
        mov     RB(RESIDENT_STACK), %ss
        mov     RB(RESIDENT_STACK) + 2, %sp
        pop     %ds                     # the program's data segment, kept there by installation
        sti
        # Compiled code addresses through ESP: its upper half must be 0. EBP
        # is only ours to keep for it: without a frame pointer it is a
        # register like the others, written before anything addresses
        # through it. size: -3 bytes against clearing it
        movzwl  %sp, %esp
        cld
        calll   browse_help
        # Compiled code returns with SS:SP where it found them and DS as it
        # was, CS in this program: with the data segment back on the stack,
        # the resident stack is as installation recorded it.
        push    %ds
        cli
        mov     RB(INTERRUPTED_STACK), %ss
        mov     RB(INTERRUPTED_STACK) + 2, %sp
        sti
        call    leave_dos_context
2:      decb    RB(POPUP_ACTIVE)        # back to 0, DS = CS still. size: -1 byte against a MOV of 0
        pop     %gs
        pop     %fs
        pop     %es
        pop     %ds
        popal
        pop     %esp
        ret

# The pop-up's own transfer area, critical-error handler and break handlers
# (DOS's Ctrl+C and the BIOS's Ctrl+Break) in place of the interrupted
# program's. DS = CS on the interrupted stack; changes AX, BX, DX, SI, ES.
# Ends in install_stand_in, which follows (the linker script holds it
# there). size: -4 bytes against a call and a return
enter_dos_context:
        mov     $get_dta, %ah
        int     $dos
        mov     %es, RB(SAVED_DTA)
        mov     %bx, RB(SAVED_DTA) + 2
        mov     $set_dta, %ah
        mov     RB(PRIVATE_DTA), %dx
        int     $dos
        mov     $critical_error_vector, %al
        mov     $RB(SAVED_CRITICAL_ERROR_VECTOR), %si
        mov     $critical_error_hook, %dx
        call    install_stand_in
        mov     $bios_break_vector, %al
        mov     $RB(SAVED_BIOS_BREAK_VECTOR), %si
        mov     $bios_break_hook, %dx
        call    install_stand_in
        mov     $break_vector, %al
        mov     $RB(SAVED_BREAK_VECTOR), %si
        mov     $break_hook, %dx
        .globl  enter_dos_context_end
enter_dos_context_end:

# Vector AL: the handler found goes to the segment, offset pair at SI, and
# the vector points at CS:DX. Changes AH, BX, ES.
        .globl  install_stand_in
install_stand_in:
        mov     $get_vector, %ah
        int     $dos
        # Segment first, as the block keeps the addresses it only gives back
        # to DOS; take_over_vector keeps the vectors it jumps through offset first.
        mov     %es, (%si)
        mov     %bx, 2(%si)
        mov     $set_vector, %ah
        int     $dos
        ret

# Gives the interrupted program its handlers and transfer area back.
# DS = CS on the interrupted stack; changes AX, DX, SI. Ends in
# call_dos_with_saved_address, which follows (the linker script holds it
# there). size: -4 bytes against a call and a return
leave_dos_context:
        mov     $(set_vector << 8 | critical_error_vector), %ax
        mov     $RB(SAVED_CRITICAL_ERROR_VECTOR), %si
        call    call_dos_with_saved_address
        mov     $(set_vector << 8 | break_vector), %ax
        mov     $RB(SAVED_BREAK_VECTOR), %si
        call    call_dos_with_saved_address
        mov     $(set_vector << 8 | bios_break_vector), %ax
        mov     $RB(SAVED_BIOS_BREAK_VECTOR), %si
        call    call_dos_with_saved_address
        mov     $set_dta, %ah
        mov     $RB(SAVED_DTA), %si
        .globl  leave_dos_context_end
leave_dos_context_end:

# DOS function AX with DS:DX loaded from the segment, offset pair at SI;
# DS comes back as CS. Changes DX.
        .globl  call_dos_with_saved_address
call_dos_with_saved_address:
        mov     2(%si), %dx
        push    %ds
        mov     (%si), %ds
        int     $dos
        pop     %ds
        ret
