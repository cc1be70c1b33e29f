# Start of the .COM: DOS enters at 100h with CS = DS = ES = SS = the program
# segment prefix and the stack at the top of the 64 KB, or of the memory it
# gave when that is less. The loader makes sure that the memory holds all
# that start-up writes and moves start-up's code and texts up to where they
# run, behind the memory that will be kept; there start-up makes sure that
# the processor is a 386 or later, puts the command tail aside, moves the
# resident image down to where it runs, over the tail and the loader, clears
# the static data (and what the file left in the stack area) and runs main;
# its result is the exit status.
#undef i386     /* the compiler's name for its target, the assembler's .arch */
        .code16
        # Up to the processor check, code that an 8086 runs: the assembler
        # refuses anything newer.
        .arch   i8086
        .section .loader, "ax"
        .globl  _start
psp_memory_top = 0x02           /* the segment behind the memory DOS gave */
loader_origin = 0x100           /* where DOS loads it: its own addresses are taken from _start */
# Runs at 100h on DOS's stack with every segment register at the program
# segment prefix, interrupts enabled; changes AX, CX, DX, SI, DI and jumps
# on, onto the stack area, interrupts enabled again. A memory block that
# holds the file but not what start-up moves and clears behind it (LH into
# a small upper memory block) ends it with exit status 1 and a line that
# says so, nothing written.
_start:
        movw    psp_memory_top, %ax
        movw    %cs, %dx
        subw    %dx, %ax
        movw    $too_little_memory_text - _start + loader_origin, %si
        cmpw    $__start_up_paragraphs, %ax
        jb      fail_with_line
        # Start-up's part lies where the static data and the stack go, below
        # where it runs, and may overlap it: moved from its last byte down.
        # DOS's stack lies at the end of a block under 64 KB, maybe where
        # that part goes, and the stack area may still hold its bytes: no
        # interrupt may push anything until both moves are done.
        cli
        std
        movw    $__transient_last, %di
        movw    $__transient_load_last, %si
        movw    $__transient_size, %cx
        rep movsb
        cld
        movw    $__stack_top, %sp
        sti
        # Absolute: the loader runs at 100h but is linked elsewhere.
        movw    $start_up_entry, %ax
        jmp     *%ax

# Prints the line at SI through the BIOS teletype, as start-up prints every
# text, and ends the process with exit status 1. The processor check comes
# here too, before the resident image moves over the loader.
fail_with_line:
        cld
1:      lodsb
        testb   %al, %al
        jz      2f
        movb    $0x0E, %ah
        xorw    %bx, %bx
        pushw   %si                     # lost by some BIOSes' video services
        int     $0x10
        popw    %si
        jmp     1b
2:      movw    $0x4C01, %ax
        int     $0x21

too_little_memory_text:
        .asciz  "\r\nTopicPop has too little memory to start.\r\n"

# The same segments, from start-up's part, on the stack area; does not
# return: main's result ends the process. On a processor older than the 386
# it ends with exit status 1 and a line that says so, nothing moved.
        .section .transient.text, "ax"
start_up_entry:
        # FLAGS bits 12-15 read back set, whatever is put there, on an 8086,
        # 8088 or 186, and clear on a 286 in real mode; a 386 keeps bits
        # 12-14 (I/O privilege level, nested task) as they are put.
        pushf                           # put back once the answer is in
        pushf
        popw    %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %cx
        orw     $0xF000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        popf
        cmpw    $0xF000, %cx
        jae     processor_too_old       # set though cleared
        testw   $0x7000, %ax
        jz      processor_too_old       # clear though set
        .arch   i386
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
        movw    $__cleared_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        # Compiled code addresses through ESP and EBP.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        calll   main
        movb    $0x4C, %ah
        int     $0x21

        .arch   i8086
processor_too_old:
        movw    $processor_too_old_text, %si
        movw    $fail_with_line - _start + loader_origin, %ax
        jmp     *%ax
        .arch   i386

        .section .transient.rodata, "a"
processor_too_old_text:
        .asciz  "\r\nTopicPop needs a 386 or later.\r\n"

# The command tail, which the resident image covers once moved.
        .section .transient.bss, "aw", @nobits
        .globl  command_tail
command_tail:
        .skip   128
