/* service_contract.com: one segment at 100h, the start first, the zeroed data in the file. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(start)
SECTIONS
{
    .text 0x100 : { *(.start) *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*) *(.bss .bss.*) *(COMMON) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
