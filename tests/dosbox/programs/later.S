# Test-only program: a resident program loaded after TOPICPOP that takes
# over INT 1Ch, passing every tick on to the handler it found, and stays.

        .code16

dos = 0x21
timer_vector = 0x1C

        .section .start, "ax"
        .globl  _start
_start:
        mov     $(0x35 << 8 | timer_vector), %ax
        int     $dos
        mov     %bx, old_timer
        mov     %es, old_timer + 2
        mov     $(0x25 << 8 | timer_vector), %ax
        mov     $timer_hook, %dx
        int     $dos
        mov     $__kept_paragraphs, %dx
        mov     $0x3100, %ax
        int     $dos

timer_hook:
        ljmp    *%cs:old_timer

        .data
old_timer:
        .word   0, 0
