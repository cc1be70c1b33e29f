# Test-only program for the FreeDOS tier: looks at DOS and the resident copy from inside the machine and tells the harness over port E9h, one line per fact.
#
#   PROBE M          each memory control block, upper memory included:
#                    "mcb T SSSS OOOO PPPP NAME" (type, its block's segment,
#                    owner, paragraphs, the name DOS keeps), then "mcb end"
#   PROBE V          "vectors 09=SSSS:OOOO 10=... 13=... 1C=... 28=..."
#   PROBE P BOT FLD  paints TOPICPOP's stack area from offset BOT up to the
#                    start of its stack, the word at offset FLD (hex)
#   PROBE D BOT FLD  "stack USED AREA": how many bytes below that start were
#                    used, of how many painted
#   PROBE W          "waiting", then reads keys through DOS, "key XX" for
#                    each, up to an x
#   PROBE L          "looping", then asks DOS whether a key waits (INT 21h
#                    0Bh) over and over, as a program that polls does, and
#                    reads each that comes: "key XX", up to an x
#   PROBE R WORD     "ready WORD"
#   PROBE T          takes INT 28h, passing each call on, and stays resident:
#                    a program loaded after TOPICPOP that took one of its
#                    vectors
#   PROBE U SIZE     takes upper memory, in blocks that own themselves and
#                    so stay, until no free upper block is larger than SIZE
#                    paragraphs (hex): "upper LLLL", the largest left
#
# It shrinks its own block first, so that the memory it reports is what any
# program started here would find.

        .code16

dos = 0x21
debug_port = 0xE9
untouched_stack = 0xA5
mcb_owner = 1
mcb_paragraphs = 3
mcb_name = 8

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
        mov     $0x81, %si
        call    skip_blanks
        lodsb
        and     $0xDF, %al              # either case
        cmp     $'M', %al
        je      list_blocks
        cmp     $'V', %al
        je      list_vectors
        cmp     $'P', %al
        je      paint_stack
        cmp     $'D', %al
        je      measure_stack
        cmp     $'W', %al
        je      wait_for_key
        cmp     $'L', %al
        je      poll_for_key
        cmp     $'R', %al
        je      say_ready
        cmp     $'T', %al
        je      take_vector
        cmp     $'U', %al
        je      fill_upper_memory
        mov     $usage_text, %si
        call    put_text
        mov     $0x4C01, %ax
        int     $dos

done:
        mov     $0x4C00, %ax
        int     $dos

# ---- PROBE M ------------------------------------------------------------------

list_blocks:
        call    link_upper_memory
        call    first_block             # ES = the first MCB
1:      mov     $block_text, %si
        call    put_text
        mov     %es:0, %al
        call    put_char
        call    put_blank
        mov     %es, %ax
        inc     %ax
        call    put_hex
        call    put_blank
        mov     %es:mcb_owner, %ax
        call    put_hex
        call    put_blank
        mov     %es:mcb_paragraphs, %ax
        call    put_hex
        call    put_blank
        mov     $mcb_name, %di
2:      mov     %es:(%di), %al
        cmp     $' ', %al
        jb      3f
        cmp     $'~', %al
        ja      3f
        call    put_char
        inc     %di
        cmp     $mcb_name + 8, %di
        jb      2b
3:      call    put_newline
        call    next_block
        jnc     1b
        mov     $block_end_text, %si
        call    put_text
        call    restore_upper_memory
        jmp     done

# ES = the first MCB, from DOS's list of lists.
first_block:
        mov     $0x52, %ah
        int     $dos
        mov     %es:-2(%bx), %ax
        mov     %ax, %es
        ret

# ES = the MCB behind ES's; carry set at the last one or on a damaged chain.
next_block:
        mov     %es:0, %al
        cmp     $'M', %al
        jne     1f
        mov     %es, %ax
        add     %es:mcb_paragraphs, %ax
        jc      1f
        inc     %ax
        mov     %ax, %es
        mov     %es:0, %al
        cmp     $'M', %al
        je      2f
        cmp     $'Z', %al
        je      2f
1:      stc
        ret
2:      clc
        ret

# On DOS 5 or later the upper-memory chain is linked for the walk, and the
# link state put back afterwards.
link_upper_memory:
        mov     $0x3000, %ax
        int     $dos
        cmp     $5, %al
        jb      1f
        mov     $0x5802, %ax
        int     $dos
        jc      1f
        mov     %al, link_state
        movb    $1, link_known
        mov     $0x5803, %ax
        mov     $1, %bx
        int     $dos
1:      ret

restore_upper_memory:
        cmpb    $0, link_known
        je      1f
        mov     $0x5803, %ax
        movzbw  link_state, %bx
        int     $dos
1:      ret

# ---- PROBE V ------------------------------------------------------------------

list_vectors:
        mov     $vectors_text, %si
        call    put_text
        mov     $hooked_vectors, %di
1:      call    put_blank
        mov     (%di), %al
        push    %ax
        call    put_hex_byte
        mov     $'=', %al
        call    put_char
        pop     %ax
        mov     $0x35, %ah
        push    %es
        int     $dos
        mov     %es, %ax
        pop     %es
        call    put_hex
        mov     $':', %al
        call    put_char
        mov     %bx, %ax
        call    put_hex
        inc     %di
        cmp     $hooked_vectors_end, %di
        jb      1b
        call    put_newline
        jmp     done

# ---- PROBE P and D --------------------------------------------------------------

# ES = TOPICPOP's segment prefix, DI = the stack area's bottom, CX = the
# bytes from there to the stack's start; ends the program when there is none.
find_stack_area:
        call    read_hex
        mov     %ax, %bp
        call    read_hex
        push    %ax
        call    link_upper_memory
        call    first_block
1:      mov     %es, %ax
        inc     %ax
        cmp     %ax, %es:mcb_owner      # a program's own block
        jne     2f
        cmpl    $0x49504F54, %es:mcb_name       # "TOPI"
        jne     2f
        cmpl    $0x504F5043, %es:mcb_name + 4   # "CPOP"
        je      3f
2:      call    next_block
        jnc     1b
        call    restore_upper_memory
        mov     $not_found_text, %si
        call    put_text
        mov     $0x4C01, %ax
        int     $dos
3:      call    restore_upper_memory
        mov     %es, %ax
        inc     %ax
        mov     %ax, %es
        pop     %bx
        mov     %es:(%bx), %cx
        sub     %bp, %cx
        mov     %bp, %di
        ret

paint_stack:
        call    find_stack_area
        mov     $untouched_stack, %al
        rep stosb
        mov     $painted_text, %si
        call    put_text
        jmp     done

measure_stack:
        call    find_stack_area
        push    %cx
        mov     $untouched_stack, %al
        repe scasb                      # from the bottom up to the first byte used
        je      1f
        inc     %cx
1:      mov     $stack_text, %si
        call    put_text
        mov     %cx, %ax
        call    put_hex
        call    put_blank
        pop     %ax
        call    put_hex
        call    put_newline
        jmp     done

# ---- PROBE W, L and R -----------------------------------------------------------

poll_for_key:
        mov     $looping_text, %si
        call    put_text
1:      mov     $0x0B, %ah
        int     $dos
        test    %al, %al
        jz      1b
        call    read_and_report
        jne     1b
        jmp     done

wait_for_key:
        mov     $waiting_text, %si
        call    put_text
1:      call    read_and_report
        jne     1b
        jmp     done

# A key through DOS (08h), told as "key XX"; ZF set when it is an x.
read_and_report:
        mov     $0x08, %ah
        int     $dos
        push    %ax
        mov     $key_text, %si
        call    put_text
        pop     %ax
        push    %ax
        call    put_hex_byte
        call    put_newline
        pop     %ax
        cmp     $'x', %al
        ret

say_ready:
        push    %si
        mov     $ready_text, %si
        call    put_text
        pop     %si
        call    skip_blanks
1:      lodsb
        cmp     $' ', %al
        jbe     2f
        call    put_char
        jmp     1b
2:      call    put_newline
        jmp     done

# ---- PROBE T --------------------------------------------------------------------

taken_vector = 0x28

take_vector:
        mov     $(0x35 << 8 | taken_vector), %ax
        int     $dos
        mov     %bx, old_vector
        mov     %es, old_vector + 2
        mov     $(0x25 << 8 | taken_vector), %ax
        mov     $passing_hook, %dx
        int     $dos
        mov     $taken_text, %si
        call    put_text
        mov     $0x3100, %ax
        mov     $__kept_paragraphs, %dx
        int     $dos

passing_hook:
        ljmp    *%cs:old_vector

# ---- PROBE U --------------------------------------------------------------------

fill_upper_memory:
        call    read_hex
        mov     %ax, %bp                # the largest block to leave
        call    link_upper_memory
        mov     $0x5800, %ax
        int     $dos
        push    %ax                     # the strategy, put back at the end
        mov     $0x5801, %ax
        mov     $0x40, %bx              # first fit, upper memory alone
        int     $dos
1:      mov     $0x48, %ah
        mov     $0xFFFF, %bx
        int     $dos                    # fails: BX = the largest free block
        cmp     %bp, %bx
        jbe     3f
        # All but SIZE and a header of it, which stay free behind; all of it
        # when that leaves nothing to take.
        mov     %bx, %cx
        sub     %bp, %bx
        dec     %bx
        jnz     2f
        mov     %cx, %bx
2:      mov     $0x48, %ah
        int     $dos
        jc      3f
        push    %es
        dec     %ax
        mov     %ax, %es
        inc     %ax
        mov     %ax, %es:mcb_owner
        movl    $0x4C4C4946, %es:mcb_name       # "FILL"
        movb    $0, %es:mcb_name + 4
        pop     %es
        jmp     1b
3:      mov     %bx, %di
        pop     %bx
        mov     $0x5801, %ax
        int     $dos
        call    restore_upper_memory
        mov     $upper_text, %si
        call    put_text
        mov     %di, %ax
        call    put_hex
        call    put_newline
        jmp     done

# ---- Reading the command tail and writing to the port ----------------------------

skip_blanks:
        cmpb    $' ', (%si)
        je      1f
        cmpb    $'\t', (%si)
        jne     2f
1:      inc     %si
        jmp     skip_blanks
2:      ret

# AX = the hex number at SI behind blanks; SI behind it.
read_hex:
        call    skip_blanks
        xor     %dx, %dx
1:      mov     (%si), %al
        sub     $'0', %al
        cmp     $9, %al
        jbe     2f
        and     $0xDF, %al
        sub     $'A' - '0', %al
        cmp     $5, %al
        ja      3f
        add     $10, %al
2:      shl     $4, %dx
        or      %al, %dl
        inc     %si
        jmp     1b
3:      mov     %dx, %ax
        ret

# The text at SI up to its zero. Changes AL, SI.
put_text:
        lodsb
        test    %al, %al
        jz      1f
        out     %al, $debug_port
        jmp     put_text
1:      ret

put_blank:
        mov     $' ', %al
put_char:
        out     %al, $debug_port
        ret

put_newline:
        mov     $'\n', %al
        jmp     put_char

# AX as four hex digits, AL as two. Change AX, CX.
put_hex:
        push    %ax
        mov     %ah, %al
        call    put_hex_byte
        pop     %ax
put_hex_byte:
        mov     $2, %cx
        rol     $4, %al
1:      push    %ax
        and     $0x0F, %al
        add     $'0', %al
        cmp     $'9', %al
        jbe     2f
        add     $'A' - '9' - 1, %al
2:      out     %al, $debug_port
        pop     %ax
        rol     $4, %al
        loop    1b
        ret

        .data
hooked_vectors:
        .byte   0x09, 0x10, 0x13, 0x1C, 0x28
hooked_vectors_end:
        .balign 2
old_vector:
        .word   0, 0
link_known:
        .byte   0
link_state:
        .byte   0
block_text:
        .asciz  "mcb "
block_end_text:
        .asciz  "mcb end\n"
vectors_text:
        .asciz  "vectors"
painted_text:
        .asciz  "painted\n"
stack_text:
        .asciz  "stack "
not_found_text:
        .asciz  "no resident TOPICPOP\n"
waiting_text:
        .asciz  "waiting\n"
looping_text:
        .asciz  "looping\n"
key_text:
        .asciz  "key "
taken_text:
        .asciz  "taken\n"
ready_text:
        .asciz  "ready "
upper_text:
        .asciz  "upper "
usage_text:
        .asciz  "usage: PROBE M|V|P bottom field|D bottom field|W|L|R word|T|U size\n"
