/* Where the machine's small programs keep their report: words at fixed
   offsets of their segment, right behind the jump at 100h, which tests read
   (and for input fields write) through the program segment. */
#pragma once

#define REPORT_COUNT 0x104 /* 32 bits: loops, ticks or calls completed */
#define REPORT_A 0x108
#define REPORT_B 0x10A
#define REPORT_C 0x10C
#define REPORT_END 0x110

/* dos_prompt: keys it read with INT 16h 00h, and the last key word. */
#define PROMPT_KEYS_READ REPORT_A
#define PROMPT_LAST_KEY REPORT_B

/* register_check (tests/programs, run in both tiers): the registers it
   found changed, as bits, over all its rounds, and how many rounds found a
   change. */
#define CHECK_MISMATCHED REPORT_A
#define CHECK_MISMATCHES REPORT_B
#define CHECK_EAX 0x0001
#define CHECK_EBX 0x0002
#define CHECK_ECX 0x0004
#define CHECK_EDX 0x0008
#define CHECK_ESI 0x0010
#define CHECK_EDI 0x0020
#define CHECK_EBP 0x0040
#define CHECK_ESP 0x0080
#define CHECK_DS 0x0100
#define CHECK_ES 0x0200
#define CHECK_FS 0x0400
#define CHECK_GS 0x0800
#define CHECK_FLAGS 0x1000 /* CF PF AF ZF SF TF IF DF OF */

/* service_contract: the registers that a platform wrapper's call changed
   though the wrapper says it keeps them, as CHECK_ bits over all its calls,
   and the calls that changed one, bit n for the nth of its table; its calls
   made in REPORT_COUNT. */
#define CONTRACT_CHANGED REPORT_A
#define CONTRACT_CALLS REPORT_B

/* disk_calls: calls that came back with carry, and AH of the last one. */
#define DISK_CARRIES REPORT_A
#define DISK_LAST_AH REPORT_B

/* tick_counter: the in-service register its INT 1Ch handler read; input,
   nonzero for a handler that returns with interrupts enabled. */
#define TICK_ISR_SEEN REPORT_A
#define TICK_RETURNS_ENABLED REPORT_B

/* critical_open: input, the AL its INT 24h handler answers, or FFFFh for
   no handler of its own; then the handler's calls and AX of the open. */
#define CRITICAL_ANSWER REPORT_A
#define CRITICAL_CALLS REPORT_B
#define CRITICAL_OPEN_AX REPORT_C

/* vector_chain: the calls that reached its INT 10h hook. */
#define CHAIN_CALLS REPORT_A

/* steady_loop: the offset of its loop's head; input, the calls of each turn. */
#define STEADY_LOOP REPORT_A
#define STEADY_CALLS REPORT_B
#define STEADY_IDLE 0x01
#define STEADY_VIDEO 0x02
#define STEADY_DISK 0x04
#define STEADY_DOS 0x08
