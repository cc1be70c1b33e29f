# Test-only foreground program: fills the screen in graphics mode 4 with a known pattern, waits for the key q, checks the pattern and prints the verdict in text mode 3.
#
# Mode 4 keeps its 16 KB at B800h, where a pop-up that ignored the mode would
# write its window. Word k of the buffer holds 2k XOR 5AA5h. Writes READY.TXT
# once the pattern stands. Exit status 0 when the pattern survived, 1 otherwise.

        .code16

pattern_key = 0x5AA5
buffer_bytes = 0x4000
dos = 0x21

        .section .start, "ax"
        .globl  _start
_start:
        mov     $0x0004, %ax
        int     $0x10
        mov     $0xB800, %ax
        mov     %ax, %es
        xor     %di, %di
        cld
1:      mov     %di, %ax
        xor     $pattern_key, %ax
        stosw
        cmp     $buffer_bytes, %di
        jb      1b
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

        xor     %di, %di
        xor     %bx, %bx                # words found changed
3:      mov     %di, %ax
        xor     $pattern_key, %ax
        cmp     %es:(%di), %ax
        je      4f
        inc     %bx
4:      add     $2, %di
        cmp     $buffer_bytes, %di
        jb      3b
        push    %bx
        mov     $0x0003, %ax
        int     $0x10
        pop     %bx
        mov     $kept_text, %dx
        test    %bx, %bx
        jz      5f
        mov     $changed_text, %dx
5:      mov     $0x09, %ah
        int     $dos
        mov     $0x4C00, %ax
        test    %bx, %bx
        jz      6f
        inc     %al
6:      int     $dos

        .data
kept_text:
        .ascii  "GRAPHIC: screen kept\r\n$"
changed_text:
        .ascii  "GRAPHIC: screen changed\r\n$"
ready_name:
        .asciz  "READY.TXT"
