# Start of the .COM: DOS enters at 100h with CS = DS = ES = SS = the program
# segment prefix and the stack at the top of the 64 KB. The loader moves
# start-up's code and texts up to where they run, behind the memory that will
# be kept; there start-up puts the command tail aside, moves the resident
# image down to where it runs, over the tail and the loader, clears the
# static data, moves the stack to its own area and runs main; its result is
# the exit status.
        .code16
        .section .loader, "ax"
        .globl  _start
# Runs at 100h on DOS's stack with every segment register at the program
# segment prefix, interrupts enabled; changes AX, CX, SI, DI and jumps on.
_start:
        # Start-up's part lies where the static data and the stack go, below
        # where it runs, and may overlap it: moved from its last byte down.
        std
        movw    $__transient_last, %di
        movw    $__transient_load_last, %si
        movw    $__transient_size, %cx
        rep movsb
        cld
        # Absolute: the loader runs at 100h but is linked elsewhere.
        movw    $start_up_entry, %ax
        jmp     *%ax

# The same segments, from start-up's part; moves onto the stack area and
# does not return: main's result ends the process.
        .section .transient.text, "ax"
start_up_entry:
        movw    $psp_command_tail, %si
        movw    $command_tail, %di
        movw    $128 / 2, %cx
        rep movsw
        # Down over the tail: from the first byte up.
        movw    $__image_load, %si
        movw    $__resident_start, %di
        movw    $__image_size, %cx
        rep movsb
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        cli
        movw    $__stack_top, %sp
        sti
        # Compiled code addresses through ESP and EBP.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        calll   main
        movb    $0x4C, %ah
        int     $0x21

# The command tail, which the resident image covers once moved.
        .section .transient.bss, "aw", @nobits
        .globl  command_tail
command_tail:
        .skip   128
