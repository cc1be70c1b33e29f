# The five hooks that notice the hot key and pick a safe moment for the
# pop-up, and the three handlers that stand in for the foreground program's
# during one. All run on the interrupted program's stack, reach their data
# through CS, and keep every register they do not hand back. What a previous
# handler returns, upper halves and all, is the caller's, as it would be
# without the hook; the hooks make no BIOS or DOS call of their own (the
# pop-up's are pop_up.S's).
#include "resident/interrupt_level.h"

        .code16
        .text

hot_key_make_code = 0x35         # the slash key, which also carries "?"
bda_shift_state = 0x17           # 40:17h, the shift state that INT 16h 02h gives
ctrl_held = 0x04                 # in it
pic_command = 0x20
end_of_interrupt = 0x20
read_in_service = 0x0B           # OCW3: the next read of port 20h gives the ISR
read_requests = 0x0A             # OCW3: back to the IRR, the power-on default
timer_irq_bit = 0x01
keyboard_data = 0x60
keyboard_control = 0x61
bda_segment = 0x40
bda_keyboard_flags = 0x96        # the AT BIOS's keyboard flags at 40:96h
last_byte_was_e0 = 0x02
bda_break_flag_byte = 0x71       # 40:71h, its bit 7 set by Ctrl+Break
bios_break_flag = 0x80

# Calls the previous handler of a hooked interrupt as the caller's own INT
# would have: with the caller's flags, from the return frame, under its
# return address. Whatever the handler returns in the registers and flags is
# then what the caller would have got without the hook. Leaves one spare word
# on the stack, under the return frame's copy, for hand_back_flags.
        .macro  call_previous vector
        push    %bp
        mov     %sp, %bp
        pushw   6(%bp)                  # the caller's flags: BP, IP, CS, FLAGS
        mov     (%bp), %bp
        lcall   *%cs:\vector
        .endm

# INT 09h. Interrupts enabled except across the EOI. The hot key is
# acknowledged and swallowed; every other byte goes to the previous handler
# with the registers and stack as they came. The shift state is read from
# the BIOS data, where the E0h flag below is mended too, not through INT 16h:
# 02h only reads 40:17h, and a call from inside IRQ 1, before the BIOS's own
# handler has run, would enter whatever has hooked INT 16h (an idle or a
# macro program) from a hardware interrupt, 38 bytes deeper into the
# interrupted program's stack.
        .globl  keyboard_hook
keyboard_hook:
        sti
        pusha
        push    %ds
        push    $bda_segment
        pop     %ds
        in      $keyboard_data, %al
        cmp     $hot_key_make_code, %al
        jne     1f
        testb   $ctrl_held, bda_shift_state
        jz      1f
        in      $keyboard_control, %al
        # The value read kept on the stack. size: -2 bytes against a copy in AH
        push    %ax
        or      $0x80, %al
        out     %al, $keyboard_control
        pop     %ax
        out     %al, $keyboard_control
        # The keypad slash's E0h has reached the BIOS, which would read the
        # next byte, a Ctrl or Shift release say, as a grey key's and leave
        # the key held. Its AT flag cleared as if no E0h had come; it is clear
        # already behind any other byte.
        andb    $~last_byte_was_e0 & 0xFF, bda_keyboard_flags
        cli
        mov     $end_of_interrupt, %al
        out     %al, $pic_command
        sti
        # During a pop-up the key is dropped: no request is left behind.
        # popup_active is 0 or 1, so its complement is the request to raise,
        # without a branch. size: -3 bytes against a test and a jump
        mov     %cs:RB(POPUP_ACTIVE), %al
        xor     $1, %al                 # 1 outside a pop-up, 0 during one
        or      %al, %cs:RB(POPUP_REQUESTED)
        pop     %ds
        popa
        iret
1:      pop     %ds
        popa
        ljmp    *%cs:RB(OLD_KEYBOARD_VECTOR)

# Answers in ZF: set when no pop-up may start here, clear when one may.
# None may when none is requested. Nor may one, whatever the calling hook
# has found, while DOS handles a critical error (its "Abort, Retry, Fail?"):
# its busy byte reads 0 then, yet DOS must not be entered; or while
# installation still runs: its code is then the interrupted one, on our own
# stack segment. The request stays for later. Keeps every register.
may_not_pop_up_here:
        cmpb    $0, %cs:RB(POPUP_REQUESTED)
        je      9f
        push    %ax
        push    %bx
        push    %ds
        lds     %cs:RB(INDOS_FLAG), %bx
        mov     %cs:RB(CRITICAL_ERROR_FLAG), %bx
        mov     %ss, %ax
        cmpb    $0, (%bx)
        je      1f
        mov     %cs, %ax                # a critical error answers as installation does
1:      mov     %cs, %bx
        cmp     %ax, %bx
        pop     %ds
        pop     %bx
        pop     %ax
9:      ret

# INT 1Ch, called by the BIOS timer interrupt before its own EOI. Interrupts
# stay disabled from entry until the pop-up has marked itself active.
        .globl  timer_hook
timer_hook:
        pushf
        lcall   *%cs:RB(OLD_TIMER_VECTOR)
        cli
        push    %ax
        push    %bx
        push    %ds
        lds     %cs:RB(INDOS_FLAG), %bx
        # Not inside DOS, nor inside a disk or video call: the two counts
        # lie together. size: -4 bytes against a byte each
        .if RB_VIDEO_BUSY != RB_DISK_BUSY + 1
        .error "the disk and video counts must lie together"
        .endif
        mov     %cs:RB(DISK_BUSY), %ax  # and VIDEO_BUSY in AH
        or      (%bx), %al
        pop     %ds
        pop     %bx
        or      %ah, %al
        jnz     8f
        # Nor on DOS's own stack, the busy byte's segment: a kernel that
        # lowers the byte on its way out with interrupts enabled, before it
        # leaves its stack, would be entered again there. From the idle
        # interrupt DOS runs on that stack as a matter of course, and allows it.
        mov     %ss, %ax
        cmp     %cs:RB(INDOS_FLAG) + 2, %ax
        je      8f
        call    may_not_pop_up_here
        jz      8f                      # ZF: none may start here
        # Another interrupt still in service (a keyboard handler that has not
        # sent its EOI, say) would stay unacknowledged for the whole pop-up.
        mov     $read_in_service, %al
        out     %al, $pic_command
        in      $pic_command, %al
        test    $~timer_irq_bit & 0xFF, %al
        mov     $read_requests, %al     # neither MOV nor OUT touches the flags
        out     %al, $pic_command
        jnz     8f
        # Ends the tick at the controller, so ticks and keys go on during the pop-up.
        mov     $end_of_interrupt, %al
        out     %al, $pic_command
        pop     %ax
        .globl  timer_hook_end
timer_hook_end:
# With the interrupt's return frame alone on the stack; the idle hook's way
# in too, and where the timer hook runs on into (the linker script holds it
# there). size: -9 bytes against a copy in the idle hook
        .globl  take_request
take_request:
        # The request is 1 here: may_not_pop_up_here found it raised, with
        # interrupts disabled since, and it is raised only to 1.
        # size: -1 byte against a MOV of 0
        decb    %cs:RB(POPUP_REQUESTED)
        call    pop_up
        iret
8:      pop     %ax
        iret

# Called with the handler's flags pushed: puts them into the return frame in
# place of the caller's, and drops them and the spare word on its return.
# Keeps every register and the flags.
hand_back_flags:
        push    %bp
        mov     %sp, %bp
        pushw   4(%bp)                  # BP, return, the flags, the spare word, IP, CS, FLAGS
        popw    12(%bp)
        pop     %bp
        ret     $4                      # IRET takes the flags from the frame

# INT 13h. Counts the disk calls in progress around the previous handler and
# hands its flags, the carry above all, back to the caller.
        .globl  disk_hook
disk_hook:
        incb    %cs:RB(DISK_BUSY)
        call_previous RB(OLD_DISK_VECTOR)
        pushf
        decb    %cs:RB(DISK_BUSY)
        jmp     return_with_handler_flags  # size: -2 bytes against its own two lines

# INT 10h, counted as the disk calls are: a video BIOS that enables
# interrupts (to scroll, or to wait for the retrace) must not be entered
# again by a pop-up from the tick.
        .globl  video_hook
video_hook:
        incb    %cs:RB(VIDEO_BUSY)
        call_previous RB(OLD_VIDEO_VECTOR)
        pushf
        decb    %cs:RB(VIDEO_BUSY)
        .globl  video_hook_end
video_hook_end:
# The disk hook's end too, and where the video hook runs on into (the
# linker script holds it there).
        .globl  return_with_handler_flags
return_with_handler_flags:
        call    hand_back_flags
        iret

# INT 28h, which DOS raises while it waits for console input; DOS functions
# are usable from here whatever the busy byte says.
        .globl  idle_hook
idle_hook:
        call_previous RB(OLD_IDLE_VECTOR)
        pushf
        cli
        call    hand_back_flags
        call    may_not_pop_up_here
        jnz     take_request            # ZF clear: one may start here
        iret

# INT 24h during a pop-up, with DOS's allowed answers in AH (DOS 3 and
# later). An answer that is not allowed DOS turns into another, a "fail" into
# "abort", which would end the foreground program: so "fail" where allowed,
# which lets the open or read report its error, else "ignore", else "retry".
# DOS 2 has no "fail" and no bits, and there "ignore" is the only answer that
# neither retries for ever nor ends the foreground program.
        .globl  critical_error_hook
critical_error_hook:
        sti
        cmpb    $3, %cs:RB(DOS_MAJOR_VERSION)
        jb      2f
        mov     $3, %al                 # fail
        test    $0x08, %ah
        jnz     1f
        mov     $1, %al                 # retry, unless ignore is allowed
        test    $0x20, %ah
        jz      1f
2:      mov     $0, %al                 # ignore
1:      iret

# INT 1Bh during a pop-up, which the BIOS calls for Ctrl+Break once it has
# set its break flag: the flag cleared, as DOS may read it, and DOS's own
# handler, which would leave a break pending, not called. So the break never
# reaches the foreground; its empty key word the browser reads as no key.
# Runs on into break_hook's IRET (the linker script holds it there).
# size: -1 byte against its own
        .globl  bios_break_hook
bios_break_hook:
        push    %ds
        push    $bda_segment
        pop     %ds
        andb    $~bios_break_flag & 0xFF, bda_break_flag_byte
        pop     %ds
        .globl  bios_break_hook_end
bios_break_hook_end:

# INT 23h during a pop-up: a Ctrl+C or Ctrl+Break seen by DOS is ignored,
# so it neither runs the foreground program's handler nor ends it.
        .globl  break_hook
break_hook:
        iret
