# Test-only: stays resident, copies the text screen and cursor into snapshot slots once the machine waits for a key, and tells the harness over COM1; "SNAP W" writes the slots to SNAPS.BIN.
#
# Keys, both codes swallowed, so neither the BIOS nor any program sees them:
#   F12  take a snapshot at the next idle moment, then send "S" on COM1;
#   F11  only send "K" at the next idle moment (a sync after a key).
# The harness waits for that byte instead of guessing how long work takes.
#
# Idle means that whoever runs is waiting for a key with the BIOS buffer empty:
#   - INT 28h with the buffer empty: the pop-up's own key wait raises it
#     (DOSBox's prompt never does);
#   - two timer ticks in a row, counted from the request, each of which found
#     that since the tick before the foreground was waiting: in a blocking
#     INT 16h read (through this program's wait loop), or calling INT 65h, the
#     test programs' "I am polling" call. Two ticks, because the pop-up starts
#     from the first tick after a hot key, and then the second tick finds the
#     browser, not the waiting foreground.
# Loaded before TOPICPOP, so TOPICPOP's keyboard hook sees every key first.
# Every hook keeps every register.
#
# SNAPS.BIN: the 8-byte info block ("SNAP", slot count, slots' segment), then
# each slot of 4096 bytes: the first 2000 cells of the display page shown
# (40:62h), from its start (40:4Eh) in the buffer of its mode (40:49h: B000h
# for mode 7, B800h for every other), its cursor position (40:50h on), the
# cursor shape (40:60h), the video mode as a word, and the timer tick count
# (40:6Ch) as a double word.

        .code16

slot_count = 32
slot_bytes = 4096
slot_paragraphs = slot_bytes / 16
screen_words = 2000
f11_make = 0x57
f12_make = 0x58
break_bit = 0x80
polling_vector = 0x65            # INT 65h: a test program polls for a key
finder_vector = 0x66             # points at the info block
com1 = 0x3F8
dos = 0x21

        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x81, %si              # any word in the command tail: write the file
1:      lodsb
        cmp     $' ', %al
        je      1b
        cmp     $'\t', %al
        je      1b
        cmp     $0x0D, %al
        jne     write_snapshots

install:
        mov     $__program_end + 15, %ax
        shr     $4, %ax
        mov     %ax, %bp                # paragraphs of the program, from the PSP
        mov     %cs, %bx
        add     %bx, %ax
        mov     %ax, slots_segment
        call    open_com1
        mov     $(0x25 << 8 | finder_vector), %ax
        mov     $info, %dx
        int     $dos
        mov     $(0x25 << 8 | polling_vector), %ax
        mov     $polling_hook, %dx
        int     $dos
        mov     $0x08, %al
        mov     $old_timer_vector, %si
        mov     $timer_hook, %dx
        call    take_over_vector
        mov     $0x09, %al
        mov     $old_keyboard_vector, %si
        mov     $keyboard_hook, %dx
        call    take_over_vector
        mov     $0x16, %al
        mov     $old_bios_key_vector, %si
        mov     $bios_key_hook, %dx
        call    take_over_vector
        mov     $0x28, %al
        mov     $old_idle_vector, %si
        mov     $idle_hook, %dx
        call    take_over_vector
        mov     $installed_text, %dx
        mov     $0x09, %ah
        int     $dos
        lea     slot_count * slot_paragraphs(%bp), %dx
        mov     $0x3100, %ax
        int     $dos

# AL = vector, SI = where its old handler goes, DX = the new one.
take_over_vector:
        push    %ax
        mov     $0x35, %ah
        int     $dos
        mov     %bx, (%si)
        mov     %es, 2(%si)
        pop     %ax
        mov     $0x25, %ah
        int     $dos
        ret

# 115200 baud, 8 data bits, no parity, no interrupts; DTR and RTS on.
open_com1:
        mov     $com1 + 3, %dx
        mov     $0x80, %al
        out     %al, %dx
        mov     $com1, %dx
        mov     $1, %al
        out     %al, %dx
        inc     %dx
        xor     %al, %al
        out     %al, %dx
        mov     $com1 + 3, %dx
        mov     $0x03, %al
        out     %al, %dx
        mov     $com1 + 1, %dx
        xor     %al, %al
        out     %al, %dx
        mov     $com1 + 4, %dx
        mov     $0x03, %al
        out     %al, %dx
        ret

# INT 09h: F11 and F12 raise their request; every other byte goes on.
keyboard_hook:
        push    %ax
        in      $0x60, %al
        and     $~break_bit, %al
        cmp     $f11_make, %al
        je      1f
        cmp     $f12_make, %al
        je      1f
        pop     %ax
        ljmp    *%cs:old_keyboard_vector
1:      in      $0x60, %al
        cmp     $f11_make, %al
        je      2f
        cmp     $f12_make, %al
        jne     3f
        movb    $1, %cs:snapshot_wanted
2:      movb    $1, %cs:idle_wanted
        movb    $0, %cs:idle_ticks
3:      in      $0x61, %al
        mov     %al, %ah
        or      $0x80, %al
        out     %al, $0x61
        mov     %ah, %al
        out     %al, $0x61
        mov     $0x20, %al
        out     %al, $0x20
        pop     %ax
        iret

# INT 08h, before the BIOS: counts the ticks at which the foreground waited.
timer_hook:
        cmpb    $0, %cs:foreground_waited
        je      1f
        movb    $0, %cs:foreground_waited
        cmpb    $2, %cs:idle_ticks
        jae     2f
        incb    %cs:idle_ticks
        cmpb    $2, %cs:idle_ticks
        jb      3f
2:      call    answer_request
        jmp     3f
1:      movb    $0, %cs:idle_ticks
3:      ljmp    *%cs:old_timer_vector

# INT 28h: the pop-up waits for a key.
idle_hook:
        push    %ax
        push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x1A, %ax               # buffer head and tail: equal when empty
        cmp     0x1C, %ax
        pop     %ds
        pop     %ax
        jne     1f
        call    answer_request
1:      ljmp    *%cs:old_idle_vector

# INT 65h: a test program polls for a key and found none.
polling_hook:
        movb    $1, %cs:foreground_waited
        iret

# INT 16h: a blocking read (00h, 10h) waits here, polling with 01h or 11h, so
# that the ticks can tell that the foreground waits.
bios_key_hook:
        cmp     $0x00, %ah
        je      1f
        cmp     $0x10, %ah
        je      1f
        ljmp    *%cs:old_bios_key_vector
1:      push    %ax
2:      inc     %ah
        pushf
        lcall   *%cs:old_bios_key_vector
        jnz     3f
        movb    $1, %cs:foreground_waited
        sti
        pop     %ax
        push    %ax
        jmp     2b
3:      pop     %ax
        ljmp    *%cs:old_bios_key_vector

# Called with interrupts disabled; keeps every register.
answer_request:
        cmpb    $0, %cs:idle_wanted
        je      9f
        movb    $0, %cs:idle_wanted
        push    %ax
        mov     $'K', %al
        cmpb    $0, %cs:snapshot_wanted
        je      1f
        movb    $0, %cs:snapshot_wanted
        call    take_snapshot
        mov     $'S', %al
1:      call    send_byte
        pop     %ax
9:      ret

# AL = the byte. Keeps every register.
send_byte:
        push    %cx
        push    %dx
        push    %ax
        mov     $com1 + 5, %dx
        mov     $0xFFFF, %cx
1:      in      %dx, %al
        test    $0x20, %al              # transmitter holding register empty
        jnz     2f
        loop    1b
2:      pop     %ax
        mov     $com1, %dx
        out     %al, %dx
        pop     %dx
        pop     %cx
        ret

# Keeps every register but AX.
take_snapshot:
        mov     %cs:count, %ax
        cmp     $slot_count, %ax
        jae     9f
        incw    %cs:count
        push    %cx
        push    %si
        push    %di
        push    %ds
        push    %es
        shl     $8, %ax                 # slot_paragraphs per slot
        add     %cs:slots_segment, %ax
        mov     %ax, %es
        xor     %di, %di
        push    %bx
        mov     $0x40, %ax
        mov     %ax, %ds
        movzbw  0x62, %bx               # the page shown
        mov     0x4E, %si               # its start in the text buffer
        mov     $0xB800, %ax
        cmpb    $7, 0x49                # the mode's buffer: B000h for 7 alone
        jne     1f
        mov     $0xB000, %ax
1:      mov     %ax, %ds
        mov     $screen_words, %cx
        cld
        rep movsw
        mov     $0x40, %ax
        mov     %ax, %ds
        shl     %bx
        mov     0x50(%bx), %ax          # the cursor of the page shown
        stosw
        pop     %bx
        mov     0x60, %ax
        stosw
        movzbw  0x49, %ax
        stosw
        mov     0x6C, %ax
        stosw
        mov     0x6E, %ax
        stosw
        pop     %es
        pop     %ds
        pop     %di
        pop     %si
        pop     %cx
9:      ret

write_snapshots:
        mov     $(0x35 << 8 | finder_vector), %ax
        int     $dos
        mov     %bx, %si
        cmpl    $0x50414E53, %es:(%si)  # "SNAP"
        jne     not_installed
        mov     $0x3C, %ah
        xor     %cx, %cx
        mov     $file_name, %dx
        int     $dos
        jc      cannot_write
        mov     %ax, %bx
        push    %es
        pop     %ds
        mov     %si, %dx
        mov     $8, %cx
        mov     $0x40, %ah
        int     $dos
        mov     4(%si), %di             # slots taken
        mov     6(%si), %bp
1:      test    %di, %di
        jz      2f
        mov     %bp, %ds
        xor     %dx, %dx
        mov     $slot_bytes, %cx
        mov     $0x40, %ah
        int     $dos
        add     $slot_paragraphs, %bp
        dec     %di
        jmp     1b
2:      mov     $0x3E, %ah
        int     $dos
        mov     $0x4C00, %ax
        int     $dos

not_installed:
        mov     $not_installed_text, %dx
        jmp     1f
cannot_write:
        mov     $cannot_write_text, %dx
1:      push    %cs
        pop     %ds
        mov     $0x09, %ah
        int     $dos
        mov     $0x4C01, %ax
        int     $dos

        .data
info:   .ascii  "SNAP"
count:  .word   0
slots_segment:
        .word   0
snapshot_wanted:
        .byte   0
idle_wanted:
        .byte   0
idle_ticks:
        .byte   0                       # ticks in a row, since the request, that found the foreground waiting
foreground_waited:
        .byte   0                       # since the last tick
        .balign 2
old_timer_vector:
        .word   0, 0
old_keyboard_vector:
        .word   0, 0
old_bios_key_vector:
        .word   0, 0
old_idle_vector:
        .word   0, 0
file_name:
        .asciz  "SNAPS.BIN"
installed_text:
        .ascii  "SNAP: F12 takes a snapshot\r\n$"
not_installed_text:
        .ascii  "SNAP: not resident\r\n$"
cannot_write_text:
        .ascii  "SNAP: cannot create SNAPS.BIN\r\n$"
