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
#define BIOS_DOS_REENTERED 0x0408     /* the DOS entry below, entered again on its own stack */
#define BIOS_SERVICES_END 0x040C

/* Interrupt handlers that are real code, so hooks chain to them as on a PC. */
#define BIOS_TIMER_HANDLER 0x0410    /* INT 08h: ticks, INT 1Ch, then EOI */
#define BIOS_KEYBOARD_HANDLER 0x0440 /* INT 09h: port 60h, the model, acknowledge, EOI */
#define BIOS_DISK_HANDLER 0x0480     /* INT 13h: interrupts on, the wait, then the disk stub */
#define BIOS_VIDEO_HANDLER 0x0490    /* INT 10h: interrupts on, the wait, then the video stub */
#define BIOS_WAIT 0x04A0             /* near: BIOS_WAIT_LOOPS turns of a loop; keeps every register */
#define BIOS_WAIT_LOOPS 0x04FE       /* word, written by the machine */
#define BIOS_DOS_ENTRY 0x0500        /* INT 21h as a DOS kernel takes it, when a test installs it */
#define BIOS_DOS_CALLER_STACK 0x057C /* its caller's SP, then SS */
#define BIOS_SIZE 0x0580

/* DOS's own data, where its busy byte lies and where the DOS entry keeps
   its stack. */
#define DOS_DATA_SEGMENT 0x0070
#define DOS_BUSY_BYTE_OFFSET 0x0321
#define DOS_STACK_TOP 0x0700

/* BIOS data area words the timer handler keeps. */
#define BDA_SEGMENT 0x0040
#define BDA_TICK_COUNT 0x006C
