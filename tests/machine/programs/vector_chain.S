# Test program of the machine: hooks INT 10h with a handler that counts its
# calls in CHAIN_CALLS and chains to the handler it found, prints "AB" by
# teletype and exits with the count as its status.
#include "report.inc"
main:
        movw    $0x3510, %ax
        int     $0x21
        movw    %bx, old_video
        movw    %es, old_video + 2
        movw    $0x2510, %ax
        movw    $video_hook, %dx
        int     $0x21
        xorw    %bx, %bx
        movw    $0x0E41, %ax
        int     $0x10
        movw    $0x0E42, %ax
        int     $0x10
        movb    CHAIN_CALLS, %al
        movb    $0x4C, %ah
        int     $0x21

video_hook:
        incw    %cs:CHAIN_CALLS
        pushfw
        lcall   *%cs:old_video
        iret

old_video:
        .long   0
