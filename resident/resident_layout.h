/* Byte offsets of the resident block's fields, for the assembly hooks; the
   C++ declaration checks itself against them. */
#pragma once

#define RB_POPUP_ACTIVE 0
#define RB_DISK_BUSY 1
#define RB_POPUP_REQUESTED 2
#define RB_SAVED_CURSOR_POSITION 3
#define RB_SAVED_CURSOR_SHAPE 5
#define RB_RESIDENT_STACK 7          /* segment, then offset */
#define RB_INTERRUPTED_STACK 11      /* segment, then offset */
#define RB_PRIVATE_DTA 15
#define RB_INDOS_FLAG 17             /* offset, then segment */
#define RB_OLD_KEYBOARD_VECTOR 21
#define RB_OLD_TIMER_VECTOR 25
#define RB_OLD_DISK_VECTOR 29
#define RB_OLD_IDLE_VECTOR 33
#define RB_SAVED_DTA 37              /* segment, then offset */
#define RB_SAVED_CRITICAL_ERROR_VECTOR 41  /* segment, then offset */
/* Behind the fields every pop-up relies on: what the critical-error and
   break handlers of a pop-up need. */
#define RB_DOS_MAJOR_VERSION 45
#define RB_SAVED_BREAK_VECTOR 46     /* segment, then offset */
/* Behind those: what keeps a pop-up out of DOS's critical-error handling
   and out of the foreground's video BIOS calls. */
#define RB_CRITICAL_ERROR_FLAG 50    /* offset, in the busy byte's segment */
#define RB_OLD_VIDEO_VECTOR 52
#define RB_VIDEO_BUSY 56
#define RB_SIZE 57
