/* Where the emulated BIOS keeps its entry points in segment F000h; read by
   bios.S and by the machine, so each offset is written once. */
#pragma once

#define BIOS_SEGMENT 0xF000

/* One stub a vector, `int $n` then `iret`: an INT executed inside a stub is
   the BIOS or DOS service itself, performed by the machine on the model. */
#define BIOS_VECTOR_STUBS 0x0000
#define BIOS_STUB_SIZE 4
/* Private services, called near from the handlers below. */
#define BIOS_SCAN_CODE_SERVICE 0x0400 /* AL = byte read from port 60h */
#define BIOS_RETURN_TRAP 0x0404       /* a call the machine made into emulated code ends here */
#define BIOS_SERVICES_END 0x0408

/* Interrupt handlers that are real code, so hooks chain to them as on a PC. */
#define BIOS_TIMER_HANDLER 0x0410    /* INT 08h: ticks, INT 1Ch, then EOI */
#define BIOS_KEYBOARD_HANDLER 0x0440 /* INT 09h: port 60h, the model, acknowledge, EOI */
#define BIOS_DISK_HANDLER 0x0480     /* INT 13h: interrupts on, the wait, then the disk stub */
#define BIOS_VIDEO_HANDLER 0x0490    /* INT 10h: interrupts on, the wait, then the video stub */
#define BIOS_WAIT 0x04A0             /* near: BIOS_WAIT_LOOPS turns of a loop; keeps every register */
#define BIOS_WAIT_LOOPS 0x04FE       /* word, written by the machine */
#define BIOS_SIZE 0x0500

/* BIOS data area words the timer handler keeps. */
#define BDA_SEGMENT 0x0040
#define BDA_TICK_COUNT 0x006C
