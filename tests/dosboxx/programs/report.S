# Test-only, 8086 code only: appends to REPORT.BIN one record of what the
# program before it left behind, for the harness to read once DOSBox-X is
# done, then clears the screen, so that the next record's screen shows what
# ran in between alone (the shell's CLS in the npm package's DOSBox-X now and
# then traps when many runs share the machine).
#
# A record, 4026 bytes, words low byte first:
#    0  the last program's end, as INT 21h 4Dh gives it: AL its exit status,
#       AH how it ended (0 normally, 3 kept resident)
#    2  this program's own segment: it rises by what a program kept
#    4  the vectors 09h, 10h, 13h, 1Ch and 28h, each offset then segment
#   24  the cursor position (40:50h), row in the high byte
#   26  the 2000 cells of the colour text buffer

        .code16
        .arch   i8086

dos = 0x21
record_bytes = 4026

        .section .start, "ax"
        .globl  _start
_start:
        cld
        mov     $0x4D, %ah
        int     $dos
        mov     $record, %di
        stosw
        mov     %cs, %ax
        stosw
        push    %ds
        xor     %ax, %ax
        mov     %ax, %ds
        .irp    vector, 0x09, 0x10, 0x13, 0x1C, 0x28
        mov     $\vector * 4, %si
        movsw
        movsw
        .endr
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x50, %ax
        stosw
        mov     $0xB800, %ax
        mov     %ax, %ds
        xor     %si, %si
        mov     $2000, %cx
        rep movsw
        pop     %ds
        mov     $0x3D02, %ax            # open for writing; the first run creates it
        mov     $file_name, %dx
        int     $dos
        jnc     1f
        mov     $0x3C, %ah
        xor     %cx, %cx
        int     $dos
        jc      cannot_write
1:      mov     %ax, %bx
        mov     $0x4202, %ax            # to the end
        xor     %cx, %cx
        xor     %dx, %dx
        int     $dos
        mov     $0x40, %ah
        mov     $record_bytes, %cx
        mov     $record, %dx
        int     $dos
        jc      cannot_write
        cmp     $record_bytes, %ax
        jne     cannot_write
        mov     $0x3E, %ah
        int     $dos
        mov     $0x0600, %ax            # the whole screen blank, grey on black
        mov     $0x07, %bh
        xor     %cx, %cx
        mov     $(24 << 8 | 79), %dx
        int     $0x10
        mov     $0x02, %ah              # the cursor to the top left
        xor     %bh, %bh
        xor     %dx, %dx
        int     $0x10
        mov     $0x4C00, %ax
        int     $dos

cannot_write:
        mov     $cannot_write_text, %dx
        mov     $0x09, %ah
        int     $dos
        mov     $0x4C01, %ax
        int     $dos

        .data
file_name:
        .asciz  "REPORT.BIN"
cannot_write_text:
        .ascii  "REPORT: cannot write REPORT.BIN\r\n$"

        .bss
record:
        .skip   record_bytes
