/* What the resident assembly shares: the address of a resident block field,
   the DOS functions and interrupt vectors that it calls or takes over, and
   a memory block's header. For .S files only. */
#pragma once

#include "resident/resident_layout.h"

#define RB(field) resident_block + RB_##field

dos = 0x21                      /* the DOS function interrupt */
get_dos_version = 0x30          /* AL = major version */
get_busy_flag_address = 0x34    /* ES:BX = the DOS busy byte */
set_vector = 0x25               /* AL = vector, DS:DX = handler */
get_vector = 0x35               /* AL = vector; ES:BX = handler */
get_dta = 0x2F                  /* ES:BX = transfer address */
set_dta = 0x1A                  /* DS:DX = transfer address */
keep_process = 0x31             /* AL = exit status, DX = paragraphs */
free_memory = 0x49              /* ES = the block */

/* A memory block's header, the paragraph below the block. */
mcb_type = 0                    /* 'M', or 'Z' for the last block */
mcb_owner = 1                   /* the owner's program segment prefix, 0 when free */
mcb_paragraphs = 3
mcb_name = 8                    /* what DOS's loader names a program's block */

video_bios = 0x10
get_video_mode = 0x0F           /* AL = mode, BH = the display page shown */

bios_break_vector = 0x1B        /* the BIOS calls it for Ctrl+Break */
break_vector = 0x23
critical_error_vector = 0x24
