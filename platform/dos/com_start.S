# Start of the .COM: DOS enters at 100h with CS = DS = ES = SS = the program
# segment prefix and the stack at the top of the 64 KB. Moves start-up's code
# and texts up to where they run, behind the memory that will be kept,
# clears the static data, moves the stack to its own area, and runs main;
# its result is the exit status.
        .code16
        .section .start, "ax"
        .globl  _start
_start:
        # The image lies where the static data and the stack go, below where
        # it runs, and may overlap it: moved from its last byte down.
        std
        movw    $__transient_load_last, %si
        movw    $__transient_last, %di
        movw    $__transient_size, %cx
        rep movsb
        cld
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
