/* A flat tiny-model .COM: one segment, code from 100h, then the data, the
   zero-filled data and the stack. Only the part up to the initialised data
   is in the file. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_BYTES = 1536;  /* the browser takes about 600 bytes; the rest is for interrupt handlers */
psp_command_tail = 0x80;

SECTIONS
{
    . = 0x100;
    .text : {
        *(.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .constructors : { *(.init_array*) *(.ctors*) }
    .bss (NOLOAD) : {
        . = ALIGN(2);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    .stack (NOLOAD) : {
        . = ALIGN(16);
        __stack_bottom = .;
        . += STACK_BYTES;
        __stack_top = .;
    }
    __program_end = .;
    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.gnu*)
    }
}
ASSERT(__program_end <= 0xFFF0, "the program does not fit its segment")
ASSERT(SIZEOF(.constructors) == 0, "static data must not need constructors: nothing runs them")
