# Foreground program: holds known values in every 32-bit general register
# (the upper half of ESP included), DS, ES, FS and GS, with the direction
# flag set, and checks them all on every loop without touching them. A loop
# that finds one changed ORs its bit into CHECK_MISMATCHED, counts itself in
# CHECK_MISMATCHES and loads the values again; REPORT_COUNT counts the loops
# that found everything intact. All its memory accesses go through CS.
#include "report.inc"
        .set    EAX_VALUE, 0xA1B2C3D4
        .set    EBX_VALUE, 0xB2C3D4E5
        .set    ECX_VALUE, 0xC3D4E5F6
        .set    EDX_VALUE, 0xD4E5F607
        .set    ESI_VALUE, 0xE5F60718
        .set    EDI_VALUE, 0xF6071829
        .set    EBP_VALUE, 0x0718293A
        .set    ESP_HIGH, 0x5A5A
        .set    DS_VALUE, 0x2468
        .set    ES_VALUE, 0x1357
        .set    FS_VALUE, 0x1234
        .set    GS_VALUE, 0x4321

        .macro  expect32 register, value, bit
        cmpl    $\value, %\register
        je      1f
        orw     $\bit, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        .endm

        .macro  expect_segment register, value, bit
        movw    %\register, %cs:scratch
        cmpw    $\value, %cs:scratch
        je      1f
        orw     $\bit, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        .endm

main:
load:
        movl    $ESP_HIGH << 16, %eax
        movw    %sp, %ax
        movl    %eax, %esp
        movw    $DS_VALUE, %ax
        movw    %ax, %ds
        movw    $ES_VALUE, %ax
        movw    %ax, %es
        movw    $FS_VALUE, %ax
        movw    %ax, %fs
        movw    $GS_VALUE, %ax
        movw    %ax, %gs
        movl    $EAX_VALUE, %eax
        movl    $EBX_VALUE, %ebx
        movl    $ECX_VALUE, %ecx
        movl    $EDX_VALUE, %edx
        movl    $ESI_VALUE, %esi
        movl    $EDI_VALUE, %edi
        movl    $EBP_VALUE, %ebp
        std
check:
        expect32 eax, EAX_VALUE, CHECK_EAX
        expect32 ebx, EBX_VALUE, CHECK_EBX
        expect32 ecx, ECX_VALUE, CHECK_ECX
        expect32 edx, EDX_VALUE, CHECK_EDX
        expect32 esi, ESI_VALUE, CHECK_ESI
        expect32 edi, EDI_VALUE, CHECK_EDI
        expect32 ebp, EBP_VALUE, CHECK_EBP
        movl    %esp, %cs:scratch
        cmpw    $ESP_HIGH, %cs:scratch + 2
        je      1f
        orw     $CHECK_ESP_HIGH, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        expect_segment ds, DS_VALUE, CHECK_DS
        expect_segment es, ES_VALUE, CHECK_ES
        expect_segment fs, FS_VALUE, CHECK_FS
        expect_segment gs, GS_VALUE, CHECK_GS
        pushfw
        popw    %cs:scratch
        testw   $0x0400, %cs:scratch
        jnz     1f
        orw     $CHECK_DIRECTION, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        cmpb    $0, %cs:found
        jne     changed
        incl    %cs:REPORT_COUNT
        jmp     check
changed:
        movb    $0, %cs:found
        incw    %cs:CHECK_MISMATCHES
        jmp     load

found:  .byte   0
        .balign 2
scratch:
        .long   0
