# Foreground program: reads a sector through INT 13h, again and again.
# Reports its calls in REPORT_COUNT, those that came back with carry in
# DISK_CARRIES and the last AH in DISK_LAST_AH.
#include "report.inc"
main:
        movw    $0x0201, %ax
        movw    $0x0001, %cx
        xorw    %dx, %dx
        movw    $buffer, %bx
        int     $0x13
        jnc     1f
        incw    %cs:DISK_CARRIES
1:      movb    %ah, %cs:DISK_LAST_AH
        incl    %cs:REPORT_COUNT
        jmp     main
buffer:
