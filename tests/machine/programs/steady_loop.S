# Foreground program: holds fixed values in every 32-bit register (the upper
# half of ESP included), DS, ES, FS and GS, with the direction flag set, and
# goes round one loop for ever, at whose head everything is the same on every
# turn; STEADY_LOOP gives the head's offset. STEADY_CALLS, read each turn,
# chooses the calls made: STEADY_IDLE INT 28h, as DOS's key wait raises it,
# STEADY_VIDEO INT 10h AH=0Fh, STEADY_DISK INT 13h AH=00h, STEADY_DOS INT 21h
# AH=30h, the last three with every register and the flags kept around them. All its memory accesses go
# through CS.
#include "report.inc"
        .macro  bios_call bit, vector, function
        testb   $\bit, %cs:STEADY_CALLS
        jz      1f
        pushfl
        pushal
        movw    $\function << 8, %ax
        int     $\vector
        popal
        popfl
1:
        .endm

main:
        movw    $turn, %cs:STEADY_LOOP
        movl    $0x5A5A << 16, %eax
        movw    %sp, %ax
        movl    %eax, %esp
        movw    $0x2468, %ax
        movw    %ax, %ds
        movw    $0x1357, %ax
        movw    %ax, %es
        movw    $0x1234, %ax
        movw    %ax, %fs
        movw    $0x4321, %ax
        movw    %ax, %gs
        movl    $0xA1B2C3D4, %eax
        movl    $0xB2C3D4E5, %ebx
        movl    $0xC3D4E5F6, %ecx
        movl    $0xD4E5F607, %edx
        movl    $0xE5F60718, %esi
        movl    $0xF6071829, %edi
        movl    $0x0718293A, %ebp
        std
turn:
        testb   $STEADY_IDLE, %cs:STEADY_CALLS
        jz      1f
        int     $0x28
1:
        bios_call STEADY_VIDEO, 0x10, 0x0F
        bios_call STEADY_DISK, 0x13, 0x00
        bios_call STEADY_DOS, 0x21, 0x30
        jmp     turn
