# Test-only program: prints, in hex to standard output, the largest free
# block of conventional memory, the size of its own environment block and
# the largest free block of upper memory (0 without any), in paragraphs,
# then the interrupt vectors 09h, 10h, 13h, 1Ch and 28h as segment and
# offset: "LLLL EEEE UUUU SSSS:OOOO ...".
#
# A .COM owns all free memory while it runs, so it first shrinks its own
# block to what it uses, its stack moved inside. Its name has as many
# letters as TOPICPOP's, so DOS gives both environment blocks one size.

        .code16

dos = 0x21
environment_segment = 0x2C      # in the program segment prefix
block_paragraphs = 3            # in a memory control block, one paragraph below its block

        .section .start, "ax"
        .globl  _start
_start:
        cli
        mov     $__stack_top, %sp
        sti
        cld
        mov     $0x4A, %ah              # ES = our segment prefix
        mov     $__kept_paragraphs, %bx
        int     $dos
        mov     $0x48, %ah              # asks for too much: BX = the largest there is
        mov     $0xFFFF, %bx
        int     $dos
        mov     %bx, %ax
        mov     $report, %di
        call    put_hex
        inc     %di
        push    %es
        mov     environment_segment, %ax
        dec     %ax
        mov     %ax, %es
        mov     %es:block_paragraphs, %ax
        pop     %es
        call    put_hex
        # Upper memory's: asked with the link made and a strategy of upper
        # memory alone, both put back.
        xor     %bp, %bp
        mov     $0x5802, %ax
        int     $dos
        jc      2f
        mov     %al, %dl                # the link
        mov     $0x5800, %ax
        int     $dos
        mov     %al, %dh                # the strategy
        mov     $0x5803, %ax
        mov     $1, %bx
        int     $dos
        jc      1f                      # no upper memory
        mov     $0x5801, %ax
        mov     $0x40, %bx
        int     $dos
        mov     $0x48, %ah
        mov     $0xFFFF, %bx
        int     $dos                    # fails: BX = the largest
        mov     %bx, %bp
        mov     $0x5801, %ax
        movzbw  %dh, %bx
        int     $dos
1:      mov     $0x5803, %ax
        movzbw  %dl, %bx
        int     $dos
2:      inc     %di
        mov     %bp, %ax
        call    put_hex
        mov     $vectors, %si
1:      lodsb
        mov     $0x35, %ah
        int     $dos                    # ES:BX
        mov     %es, %ax
        push    %ds                     # put_hex stores through ES
        pop     %es
        inc     %di
        call    put_hex
        inc     %di
        mov     %bx, %ax
        call    put_hex
        cmp     $vectors_end, %si
        jb      1b
        mov     $0x40, %ah
        mov     $1, %bx
        mov     $report_length, %cx
        mov     $report, %dx
        int     $dos
        mov     $0x4C00, %ax
        int     $dos

# AX as four hex digits at ES:DI, DI behind them. Changes AX, CX, DX.
put_hex:
        mov     $4, %cx
1:      rol     $4, %ax
        mov     %al, %dl
        and     $0x0F, %dl
        add     $'0', %dl
        cmp     $'9', %dl
        jbe     2f
        add     $'A' - '9' - 1, %dl
2:      xchg    %ax, %dx
        stosb
        xchg    %ax, %dx
        loop    1b
        ret

        .data
report:
        .ascii  "0000 0000 0000"
        .rept   5
        .ascii  " 0000:0000"
        .endr
        .ascii  "\r\n"
report_length = . - report
vectors:
        .byte   0x09, 0x10, 0x13, 0x1C, 0x28
vectors_end:
