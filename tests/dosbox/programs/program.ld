/* The test-only .COM programs: flat at 100h, where DOS loads them, entered
   at .start, with a stack behind their data; they end their own memory
   block at __kept_paragraphs or at __program_end. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
    .stack (NOLOAD) : {
        . += 1000;
        . = ALIGN(16);
        __stack_top = .;
    }
    __kept_paragraphs = . / 16;
    __program_end = .;
}
