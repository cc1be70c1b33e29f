# The emulated BIOS in F000h: a service stub for every vector and the real
# handlers of the timer, keyboard and disk interrupts.
#include "bios_layout.h"
        .code16
        .text

        .org    BIOS_VECTOR_STUBS
        .set    vector, 0
        .rept   256
        .byte   0xCD, vector    # int $vector: the service, done by the machine
        iret                    # hands back the flags the service put in the frame
        nop
        .set    vector, vector + 1
        .endr

        .org    BIOS_SCAN_CODE_SERVICE
        int     $0xFF
        ret
        .org    BIOS_RETURN_TRAP
        int     $0xFF
        .org    BIOS_DOS_REENTERED
        int     $0xFF
        .org    BIOS_SERVICES_END

# IRQ 0. As the IBM BIOS: interrupts on, count the tick, the user tick, and
# only then the end of interrupt. Keeps every register.
        .org    BIOS_TIMER_HANDLER
        sti
        push    %ds
        push    %ax
        movw    $BDA_SEGMENT, %ax
        movw    %ax, %ds
        incw    BDA_TICK_COUNT
        jnz     1f
        incw    BDA_TICK_COUNT + 2
1:      int     $0x1C
        movb    $0x20, %al
        outb    %al, $0x20
        pop     %ax
        pop     %ds
        iret

# IRQ 1: the byte at port 60h into the model's shift state and key buffer,
# INT 1Bh for Ctrl+Break (the service's carry), the acknowledge toggle of
# port 61h, then the end of interrupt. Keeps every register. The model keeps
# the shift state in the BIOS data as the AT BIOS does, with its flag of an
# E0h just taken in 40:96h, by which it reads the next byte, a release too,
# as a grey key's.
        .org    BIOS_KEYBOARD_HANDLER
        sti
        push    %ax
        inb     $0x60, %al
        call    BIOS_SCAN_CODE_SERVICE
        jnc     1f
        int     $0x1B
1:      inb     $0x61, %al
        movb    %al, %ah
        orb     $0x80, %al
        outb    %al, $0x61
        movb    %ah, %al
        outb    %al, $0x61
        cli
        movb    $0x20, %al
        outb    %al, $0x20
        pop     %ax
        iret

# INT 13h and INT 10h: a call waits with interrupts enabled, as for the drive
# or the retrace, so ticks and keys can arrive inside it; then the stub does
# the service (for the disk, the result the test set).
        .org    BIOS_DISK_HANDLER
        sti
        call    BIOS_WAIT
        jmp     BIOS_VECTOR_STUBS + 0x13 * BIOS_STUB_SIZE

        .org    BIOS_VIDEO_HANDLER
        sti
        call    BIOS_WAIT
        jmp     BIOS_VECTOR_STUBS + 0x10 * BIOS_STUB_SIZE

        .org    BIOS_WAIT
        push    %cx
        movw    %cs:BIOS_WAIT_LOOPS, %cx
        jcxz    2f
1:      loop    1b
2:      pop     %cx
        ret

        .org    BIOS_WAIT_LOOPS
        .word   0

# INT 21h as a DOS kernel takes it: onto its own stack in DOS's data segment
# and interrupts enabled, then the busy byte raised for its work; on the way
# out the busy byte lowered while interrupts are still enabled and it is still
# on its own stack, as some kernels do; back on the caller's stack, the
# service itself, done as the stub does it. Entered again while it runs on its
# own stack, it would overwrite its frames there: the machine stops.
        .org    BIOS_DOS_ENTRY
        push    %ax
        mov     %ss, %ax
        cmp     $DOS_DATA_SEGMENT, %ax
        je      BIOS_DOS_REENTERED
        mov     %sp, %cs:BIOS_DOS_CALLER_STACK
        mov     %ss, %cs:BIOS_DOS_CALLER_STACK + 2
        mov     $DOS_DATA_SEGMENT, %ax
        mov     %ax, %ss
        mov     $DOS_STACK_TOP, %sp
        sti
        push    %ds
        push    %bx
        mov     %ax, %ds
        incb    DOS_BUSY_BYTE_OFFSET
        call    BIOS_WAIT               # the work, on DOS's stack
        decb    DOS_BUSY_BYTE_OFFSET
        pop     %bx
        pop     %ds
        cli
        lss     %cs:BIOS_DOS_CALLER_STACK, %sp
        pop     %ax
        jmp     BIOS_VECTOR_STUBS + 0x21 * BIOS_STUB_SIZE

        .org    BIOS_DOS_CALLER_STACK
        .word   0, 0
        .org    BIOS_SIZE
