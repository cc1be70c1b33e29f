# Test program of the machine: stays resident with an INT 1Ch handler that
# counts user ticks in REPORT_COUNT and reads the interrupt controller's
# in-service register (OCW3) into TICK_ISR_SEEN. With TICK_RETURNS_ENABLED
# set before it runs, the handler does nothing but return with interrupts
# enabled, as a far return does after an STI, instead of with the caller's
# flags.
#include "report.inc"
main:
        movw    $0x251C, %ax
        movw    $tick, %dx
        int     $0x21
        movw    $((program_end - _start + 0x100 + 15) >> 4), %dx
        movw    $0x3100, %ax
        int     $0x21

tick:
        cmpb    $0, %cs:TICK_RETURNS_ENABLED
        jne     1f
        push    %ax
        incl    %cs:REPORT_COUNT
        movb    $0x0B, %al      # OCW3: read the in-service register
        outb    %al, $0x20
        inb     $0x20, %al
        movb    %al, %cs:TICK_ISR_SEEN
        movb    $0x0A, %al      # back to the request register
        outb    %al, $0x20
        pop     %ax
        iret
1:      sti
        lret    $2
program_end:
