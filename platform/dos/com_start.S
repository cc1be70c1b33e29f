# Start of the .COM: DOS enters at 100h with CS = DS = ES = SS = the program
# segment prefix. Clears the static data, moves the stack behind it, and runs
# main; its result is the exit status.
        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        # The stack DOS gave us lies at the top of the 64 KB; ours ends where the
        # program's memory ends, so that installation can keep less.
        cli
        movw    $__stack_top, %sp
        sti
        # Compiled code addresses through ESP and EBP.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        calll   main
        movb    $0x4C, %ah
        int     $0x21
