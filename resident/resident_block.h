// The record that all interrupt-level code shares, in the program's one
// segment so that it is reached through CS whatever DS the interrupted
// program has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resident/resident_layout.h"

struct [[gnu::packed]] segment_offset {
    uint16_t segment;
    uint16_t offset;
};

struct [[gnu::packed]] offset_segment {
    uint16_t offset;
    uint16_t segment;
};

struct [[gnu::packed]] resident_block_fields {
    // Exactly 0 or 1: the keyboard hook raises the request with its
    // complement, pop_up raises and lowers it by INC and DEC.
    uint8_t popup_active;
    uint8_t disk_busy;
    uint8_t video_busy;  // beside disk_busy: the timer hook reads the two as one word
    uint8_t popup_requested;  // exactly 0 or 1: take_request lowers it by DEC
    uint16_t saved_cursor_position;  // row high, column low
    uint16_t saved_cursor_shape;     // start line high, end line low
    segment_offset resident_stack;
    segment_offset interrupted_stack;
    uint16_t private_dta;
    offset_segment indos_flag;
    offset_segment old_keyboard_vector;
    offset_segment old_timer_vector;
    offset_segment old_disk_vector;
    offset_segment old_idle_vector;
    segment_offset saved_dta;
    segment_offset saved_critical_error_vector;
    uint8_t dos_major_version;
    segment_offset saved_break_vector;
    uint16_t critical_error_flag;  // offset in indos_flag's segment
    offset_segment old_video_vector;
    segment_offset saved_bios_break_vector;
};

extern resident_block_fields resident_block;

static_assert(offsetof(resident_block_fields, popup_active) == RB_POPUP_ACTIVE);
static_assert(offsetof(resident_block_fields, disk_busy) == RB_DISK_BUSY);
static_assert(offsetof(resident_block_fields, video_busy) == RB_VIDEO_BUSY);
static_assert(offsetof(resident_block_fields, popup_requested) == RB_POPUP_REQUESTED);
static_assert(offsetof(resident_block_fields, saved_cursor_position) == RB_SAVED_CURSOR_POSITION);
static_assert(offsetof(resident_block_fields, saved_cursor_shape) == RB_SAVED_CURSOR_SHAPE);
static_assert(offsetof(resident_block_fields, resident_stack) == RB_RESIDENT_STACK);
static_assert(offsetof(resident_block_fields, interrupted_stack) == RB_INTERRUPTED_STACK);
static_assert(offsetof(resident_block_fields, private_dta) == RB_PRIVATE_DTA);
static_assert(offsetof(resident_block_fields, indos_flag) == RB_INDOS_FLAG);
static_assert(offsetof(resident_block_fields, old_keyboard_vector) == RB_OLD_KEYBOARD_VECTOR);
static_assert(offsetof(resident_block_fields, old_timer_vector) == RB_OLD_TIMER_VECTOR);
static_assert(offsetof(resident_block_fields, old_disk_vector) == RB_OLD_DISK_VECTOR);
static_assert(offsetof(resident_block_fields, old_idle_vector) == RB_OLD_IDLE_VECTOR);
static_assert(offsetof(resident_block_fields, saved_dta) == RB_SAVED_DTA);
static_assert(offsetof(resident_block_fields, saved_critical_error_vector) == RB_SAVED_CRITICAL_ERROR_VECTOR);
static_assert(offsetof(resident_block_fields, dos_major_version) == RB_DOS_MAJOR_VERSION);
static_assert(offsetof(resident_block_fields, saved_break_vector) == RB_SAVED_BREAK_VECTOR);
static_assert(offsetof(resident_block_fields, critical_error_flag) == RB_CRITICAL_ERROR_FLAG);
static_assert(offsetof(resident_block_fields, old_video_vector) == RB_OLD_VIDEO_VECTOR);
static_assert(offsetof(resident_block_fields, saved_bios_break_vector) == RB_SAVED_BIOS_BREAK_VECTOR);
static_assert(sizeof(resident_block_fields) == RB_SIZE);
