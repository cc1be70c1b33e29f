# Foreground program: waits for keys as DOS does at its prompt, with the DOS
# busy byte set and INT 28h raised on every turn of the wait. Reports its
# turns in REPORT_COUNT and the keys it read in PROMPT_KEYS_READ and
# PROMPT_LAST_KEY.
#include "report.inc"
main:
        movb    $0x34, %ah
        int     $0x21
        movb    $1, %es:(%bx)   # inside its console input, as DOS would be
wait:
        incl    %cs:REPORT_COUNT
        int     $0x28
        movb    $0x01, %ah
        int     $0x16
        jz      wait
        movb    $0x00, %ah
        int     $0x16
        movw    %ax, %cs:PROMPT_LAST_KEY
        incw    %cs:PROMPT_KEYS_READ
        jmp     wait
