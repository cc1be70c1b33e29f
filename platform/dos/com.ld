/* A flat tiny-model .COM: one segment, code from 100h, then the data, the
   zero-filled data and the stack, which is where the memory kept resident
   ends. Start-up's own code and texts follow the data in the file but run
   behind the kept block, so they cost no resident memory. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_BYTES = 1000;  /* the pop-up's deepest use and 512 bytes for interrupts, with room to spare */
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
    __transient_load = .;
    .bss (NOLOAD) : {
        . = ALIGN(2);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    /* At least STACK_BYTES, up to where the kept paragraphs end. */
    .stack (NOLOAD) : {
        __stack_bottom = .;
        . += STACK_BYTES;
        . = ALIGN(16);
        __stack_top = .;
    }
    __resident_end = .;
    __kept_paragraphs = __resident_end / 16;
    .transient __resident_end : AT(__transient_load) {
        *(.transient.text)
        *(.transient.rodata)
    }
    /* Last bytes, for start-up's move from the top down. */
    __transient_size = SIZEOF(.transient);
    __transient_load_last = __transient_load + __transient_size - 1;
    __transient_last = ADDR(.transient) + __transient_size - 1;
    __program_end = .;
    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.gnu*)
    }
}
/* Start-up runs on the stack below __stack_top, DOS's own stack is at the top. */
ASSERT(__program_end <= 0xFF00, "the program does not fit its segment")
ASSERT(SIZEOF(.constructors) == 0, "static data must not need constructors: nothing runs them")
