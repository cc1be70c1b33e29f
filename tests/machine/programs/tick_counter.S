# Test program of the machine: stays resident with an INT 1Ch handler that
# counts user ticks in REPORT_COUNT and reads the interrupt controller's
# in-service register (OCW3) into TICK_ISR_SEEN.
#include "report.inc"
main:
        movw    $0x251C, %ax
        movw    $tick, %dx
        int     $0x21
        movw    $((program_end - _start + 0x100 + 15) >> 4), %dx
        movw    $0x3100, %ax
        int     $0x21

tick:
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
program_end:
