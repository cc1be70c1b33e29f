# Test-only foreground program: puts a text screen where TOPICPOP does not find it on every machine, fills it with a known pattern, waits for the key q, checks the pattern and its cursor and prints the verdict in mode 3.
#
# "SCREENS P": mode 3, display page 1 shown. "SCREENS M": mode 7 set through
# the BIOS (on a colour VGA the equipment list may still say colour).
# "SCREENS L": mode 3 with the 8x8 font, 50 rows. "SCREENS G": graphics
# mode 4, whose buffer at B800h is where a pop-up that ignored the mode would
# write its window. Word k of the page shown,
# at its start in the text buffer (40:4Eh), over all its rows, holds
# 2k XOR 5AA5h; its cursor stands at row 12, column 40. Writes READY.TXT
# once the screen stands. Exit status 0 when pattern and cursor survived,
# 1 otherwise.

        .code16

pattern_key = 0x5AA5
cursor_place = 0x0C28           # row 12, column 40
bda = 0x40
bda_mode = 0x49
bda_page_start = 0x4E
bda_page = 0x62
bda_last_row = 0x84             # rows - 1, from EGA on
dos = 0x21

        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0003, %ax
        int     $0x10
        mov     0x82, %al               # the letter behind the blank
        and     $~0x20, %al             # in upper case
        cmp     $'P', %al
        je      page_1
        cmp     $'M', %al
        je      mode_7
        cmp     $'L', %al
        je      fifty_rows
        cmp     $'G', %al
        je      graphics
        mov     $usage_text, %dx
        mov     $0x09, %ah
        int     $dos
        mov     $0x4C02, %ax
        int     $dos

page_1: mov     $0x0501, %ax
        int     $0x10
        jmp     fill
mode_7: mov     $0x0007, %ax
        int     $0x10
        jmp     fill
graphics:
        mov     $0x0004, %ax
        int     $0x10
        jmp     fill
fifty_rows:
        mov     $0x1112, %ax            # the 8x8 font into block 0, rows recounted
        xor     %bl, %bl
        int     $0x10

fill:   call    address_page
        xor     %di, %di
        cld
1:      mov     %di, %ax
        xor     $pattern_key, %ax
        stosw
        loop    1b
        mov     $0x02, %ah
        mov     page, %bh
        mov     $cursor_place, %dx
        int     $0x10
        mov     $0x3C, %ah
        xor     %cx, %cx
        mov     $ready_name, %dx
        int     $dos
        jc      2f
        mov     %ax, %bx
        mov     $0x3E, %ah
        int     $dos
2:      mov     $0x00, %ah
        int     $0x16
        cmp     $'q', %al
        jne     2b

        call    address_page
        xor     %di, %di
        xor     %bx, %bx                # words found changed
3:      mov     %di, %ax
        xor     $pattern_key, %ax
        cmp     %es:(%di), %ax
        je      4f
        inc     %bx
4:      add     $2, %di
        loop    3b
        push    %bx
        mov     $0x03, %ah
        mov     page, %bh
        int     $0x10
        pop     %bx
        cmp     $cursor_place, %dx
        je      5f
        inc     %bx
5:      push    %bx
        mov     $0x0003, %ax
        int     $0x10
        pop     %bx
        mov     $kept_text, %dx
        test    %bx, %bx
        jz      6f
        mov     $changed_text, %dx
6:      mov     $0x09, %ah
        int     $dos
        mov     $0x4C00, %ax
        test    %bx, %bx
        jz      7f
        inc     %al
7:      int     $dos

# ES:0 = the page shown, as the BIOS data area tells it; CX = its cells;
# page = its number. Changes AX.
address_page:
        push    %ds
        mov     $bda, %ax
        mov     %ax, %ds
        mov     bda_page, %al
        mov     %al, %cs:page
        movzbw  bda_last_row, %cx
        inc     %cx
        imul    $80, %cx, %cx
        mov     bda_page_start, %ax
        shr     $4, %ax
        add     $0xB800, %ax
        cmpb    $7, bda_mode
        jne     1f
        sub     $0x0800, %ax            # B000h
1:      mov     %ax, %es
        pop     %ds
        ret

        .data
page:   .byte   0
kept_text:
        .ascii  "SCREENS: screen kept\r\n$"
changed_text:
        .ascii  "SCREENS: screen changed\r\n$"
usage_text:
        .ascii  "SCREENS P|M|L|G\r\n$"
ready_name:
        .asciz  "READY.TXT"
