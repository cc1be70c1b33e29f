/* A flat tiny-model .COM: one segment. DOS loads the file at 100h, where a
   loader starts start-up; start-up moves the resident image down over the
   program segment prefix's tail, to 5Ch: code, then the data, the
   zero-filled data and the stack, which is where the memory kept resident
   ends. Start-up's own code and texts follow the data in the file but run
   behind the kept block, so they cost no resident memory. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The pop-up's deepest use that the tour and the soak measure on the model
   and the FreeDOS tier's tours under a real BIOS, which runs deeper (the
   developers' guide's Figures), with room for a BIOS deeper still; 512 bytes beyond it
   for interrupts, which all three hold it to; and the data-segment word on
   top. */
STACK_BYTES = 784;
psp_command_tail = 0x80;
/* Of the program segment prefix, DOS and memory listers read only what lies
   below its first file control block once the program is resident: the
   memory top, the parent, the handle table, the environment segment (2Ch),
   the far call into DOS. The file control blocks and the command tail are read
   by start-up alone, and the pop-up never makes this process current again,
   so DOS never looks at them. */
RESIDENT_ORIGIN = 0x5C;

/* Segments named here, none holding the file's headers: left to itself
   the linker puts those in the first segment, which the loader's and the
   image's low addresses leave no room for once start-up's part grows. The
   .COM is the sections' bytes alone. */
PHDRS
{
    loader PT_LOAD;
    image PT_LOAD;
    kept_data PT_LOAD;
    transient PT_LOAD;
    transient_data PT_LOAD;
}

SECTIONS
{
    /* Runs once, where DOS loads it, and the resident image is then moved
       over it. It addresses its own bytes from its first, so it is linked at
       the segment's top, where it overlaps nothing; the linker would refuse
       it at 100h, inside the resident code's addresses. */
    .loader 0xFF00 : AT(0x100) { *(.loader) } :loader
    /* Loaded where its offset within a paragraph is the one it runs at, so
       that an aligned section is padded alike in the file and in memory. */
    .text RESIDENT_ORIGIN : AT(ALIGN(0x100 + SIZEOF(.loader) - RESIDENT_ORIGIN, 16) + RESIDENT_ORIGIN) {
        __resident_start = .;
        *(.text .text.*)
    } :image
    .rodata : { *(.rodata .rodata.*) }
    /* What start-up compares with a resident copy: the code and constants. */
    __constants_size = . - __resident_start;
    .data : { *(.data .data.*) }
    .constructors : { *(.init_array*) *(.ctors*) }
    __image_load = LOADADDR(.text);
    __image_size = . - __resident_start;
    __transient_load = __image_load + __image_size;
    .bss (NOLOAD) : {
        . = ALIGN(2);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    } :kept_data
    /* At least STACK_BYTES, up to where the kept paragraphs end. */
    .stack (NOLOAD) : {
        __stack_bottom = .;
        . += STACK_BYTES;
        . = ALIGN(16);
        __stack_top = .;
    } :kept_data
    __resident_end = .;
    __kept_paragraphs = __resident_end / 16;
    .transient __resident_end : AT(__transient_load) {
        *(.transient.text)
        *(.transient.rodata)
    } :transient
    /* Last bytes, for start-up's move from the top down. */
    __transient_size = SIZEOF(.transient);
    __transient_load_last = __transient_load + __transient_size - 1;
    /* What start-up clears: the static data, and as much of the stack area
       as the file covered, so that no byte of start-up's part is kept; what
       the file covered beyond the kept block is start-up's part itself. */
    __cleared_end = MAX(__bss_end, MIN(__transient_load + __transient_size, __stack_top));
    __transient_last = ADDR(.transient) + __transient_size - 1;
    .transient.bss (NOLOAD) : { *(.transient.bss) } :transient_data
    __program_end = .;
    /* All that start-up writes, which the memory DOS gives must hold. */
    __start_up_paragraphs = (__program_end + 15) / 16;
    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.gnu*)
    }
}
/* The kept block's budget: a change that passes it stops here, as a ROM
   image that does not fit its ROM. */
__kept_paragraphs_at_most = 512;
ASSERT(__kept_paragraphs <= __kept_paragraphs_at_most,
       "__kept_paragraphs passes 512: the kept block must stay within 512 paragraphs")
/* Start-up runs on the stack below __stack_top, DOS's own stack is at the top. */
ASSERT(__program_end <= 0xFF00, "the program does not fit its segment")
ASSERT(SIZEOF(.constructors) == 0, "static data must not need constructors: nothing runs them")
/* The hooks and the pop-up's routines that end by running on into the next one. */
ASSERT(timer_hook_end == take_request, "timer_hook must run on into take_request")
ASSERT(video_hook_end == return_with_handler_flags, "video_hook must run on into return_with_handler_flags")
ASSERT(bios_break_hook_end == break_hook, "bios_break_hook must run on into break_hook")
ASSERT(enter_dos_context_end == install_stand_in, "enter_dos_context must run on into install_stand_in")
ASSERT(leave_dos_context_end == call_dos_with_saved_address,
       "leave_dos_context must run on into call_dos_with_saved_address")
/* Start-up's part is moved up, from its last byte down, over its own load place. */
ASSERT(ADDR(.transient) >= __transient_load, "start-up's part would move down")
