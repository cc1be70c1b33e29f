# Foreground program: computes forever without any interrupt call of its own.
# Reports its loops in REPORT_COUNT.
#include "report.inc"
main:
        xorl    %eax, %eax
1:      addl    $7, %eax
        imull   $3, %eax, %edx
        xorl    %edx, %eax
        incl    %cs:REPORT_COUNT
        jmp     1b
