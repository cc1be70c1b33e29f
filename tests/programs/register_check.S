# Foreground program of the machine and DOSBox tiers: holds known values in every 32-bit general register (the upper half of ESP too), DS, ES, FS, GS and the flags, and checks them all after each spin.
#
# Each round loads the values, spins in a LOOP, which changes only CX and no
# flag, so that interrupts and pop-ups land there, and then checks everything
# without touching it. A round that finds something changed ORs its bits into
# CHECK_MISMATCHED and counts itself in CHECK_MISMATCHES; REPORT_COUNT counts
# the rounds that found everything intact. All its memory accesses go through
# CS. The tier's register_check_report.inc gives the spin's length and what
# starts the program and ends each round.
#include "report.inc"
#include "register_check_report.inc"
        .set    EAX_VALUE, 0xA1B2C3D4
        .set    EBX_VALUE, 0xB2C3D4E5
        .set    ECX_VALUE, 0xC3D40000   # CX counts the spin down to 0
        .set    EDX_VALUE, 0xD4E5F607
        .set    ESI_VALUE, 0xE5F60718
        .set    EDI_VALUE, 0xF6071829
        .set    EBP_VALUE, 0x0718293A
        .set    ESP_HIGH, 0x5A5A
        .set    DS_VALUE, 0x2468
        .set    ES_VALUE, 0x1357
        .set    FS_VALUE, 0x1234
        .set    GS_VALUE, 0x4321
        # CF PF AF SF IF DF OF and the always-set bit 1; ZF and TF clear.
        .set    FLAGS_VALUE, 0x0E97
        .set    FLAGS_LOOKED_AT, 0x0FD5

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
        check_started
round:
        movl    $ESP_HIGH << 16, %eax
        movw    %sp, %ax
        movl    %eax, %esp
        movl    %esp, %cs:expected_esp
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
        movl    $EDX_VALUE, %edx
        movl    $ESI_VALUE, %esi
        movl    $EDI_VALUE, %edi
        movl    $EBP_VALUE, %ebp
        pushl   $FLAGS_VALUE
        popfl
        movl    $ECX_VALUE | CHECK_SPIN, %ecx  # last: CX is not 0 only while it spins
1:      loop    1b
        pushfl                          # before any instruction that changes a flag
        popl    %cs:flags_seen
        expect32 eax, EAX_VALUE, CHECK_EAX
        expect32 ebx, EBX_VALUE, CHECK_EBX
        expect32 ecx, ECX_VALUE, CHECK_ECX
        expect32 edx, EDX_VALUE, CHECK_EDX
        expect32 esi, ESI_VALUE, CHECK_ESI
        expect32 edi, EDI_VALUE, CHECK_EDI
        expect32 ebp, EBP_VALUE, CHECK_EBP
        cmpl    %cs:expected_esp, %esp
        je      1f
        orw     $CHECK_ESP, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        expect_segment ds, DS_VALUE, CHECK_DS
        expect_segment es, ES_VALUE, CHECK_ES
        expect_segment fs, FS_VALUE, CHECK_FS
        expect_segment gs, GS_VALUE, CHECK_GS
        andl    $FLAGS_LOOKED_AT, %cs:flags_seen
        cmpl    $FLAGS_VALUE & FLAGS_LOOKED_AT, %cs:flags_seen
        je      1f
        orw     $CHECK_FLAGS, %cs:CHECK_MISMATCHED
        movb    $1, %cs:found
1:
        cmpb    $0, %cs:found
        jne     1f
        incl    %cs:REPORT_COUNT
        jmp     2f
1:      movb    $0, %cs:found
        incw    %cs:CHECK_MISMATCHES
2:      round_ended

found:  .byte   0
        .balign 4
expected_esp:
        .long   0
flags_seen:
        .long   0
scratch:
        .word   0
