# Test program of the machine: takes over INT 24h with a handler that counts
# its calls in CRITICAL_CALLS and answers with CRITICAL_ANSWER (unless that
# is FFFFh), opens C:\NOTREADY.TXT for reading, keeps AX in CRITICAL_OPEN_AX
# and exits with status 1 if the open failed, 0 if not.
#include "report.inc"
main:
        cmpw    $0xFFFF, CRITICAL_ANSWER
        je      1f
        movw    $0x2524, %ax
        movw    $critical_error, %dx
        int     $0x21
1:      movw    $0x3D00, %ax
        movw    $path, %dx
        int     $0x21
        movw    %ax, CRITICAL_OPEN_AX
        setc    %al
        movb    $0x4C, %ah
        int     $0x21

critical_error:
        incw    %cs:CRITICAL_CALLS
        movb    %cs:CRITICAL_ANSWER, %al
        iret

path:   .asciz  "C:\\NOTREADY.TXT"
