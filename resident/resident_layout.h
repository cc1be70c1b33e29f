/* Byte offsets of the resident block's fields, for the assembly hooks; the
   C++ declaration checks itself against them. */
#pragma once

#define RB_POPUP_ACTIVE 0
#define RB_DISK_BUSY 1
#define RB_VIDEO_BUSY 2              /* beside RB_DISK_BUSY: one word with it */
#define RB_POPUP_REQUESTED 3
#define RB_SAVED_CURSOR_POSITION 4
#define RB_SAVED_CURSOR_SHAPE 6
#define RB_RESIDENT_STACK 8          /* segment, then offset */
#define RB_INTERRUPTED_STACK 12      /* segment, then offset */
#define RB_PRIVATE_DTA 16
#define RB_INDOS_FLAG 18             /* offset, then segment */
#define RB_OLD_KEYBOARD_VECTOR 22
#define RB_OLD_TIMER_VECTOR 26
#define RB_OLD_DISK_VECTOR 30
#define RB_OLD_IDLE_VECTOR 34
#define RB_SAVED_DTA 38              /* segment, then offset */
#define RB_SAVED_CRITICAL_ERROR_VECTOR 42  /* segment, then offset */
/* Behind the fields every pop-up relies on: what the critical-error and
   break handlers of a pop-up need. */
#define RB_DOS_MAJOR_VERSION 46
#define RB_SAVED_BREAK_VECTOR 47     /* segment, then offset */
/* Behind those: what keeps a pop-up out of DOS's critical-error handling
   and out of the foreground's video BIOS calls. */
#define RB_CRITICAL_ERROR_FLAG 51    /* offset, in the busy byte's segment */
#define RB_OLD_VIDEO_VECTOR 53
/* Behind those: where the BIOS's Ctrl+Break interrupt led before a pop-up. */
#define RB_SAVED_BIOS_BREAK_VECTOR 57  /* segment, then offset */
#define RB_SIZE 61
