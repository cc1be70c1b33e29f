# Test-only foreground program: holds known values in every register and flag, checks them over and over until the key q, then prints what changed.
#
# Pop-ups land while it spins, mostly inside the LOOP, which changes no flag
# and only CX. Each round it polls for a key and tells SNAP.COM through INT 65h
# when there was none. Writes READY.TXT once it runs. Exit status 0 when nothing ever
# changed, 1 otherwise.

        .code16

# Kept in the flags: CF PF AF SF IF DF OF and the always-set bit 1; ZF and TF clear.
flags_pattern = 0x0E97
flags_looked_at = 0x0FD5
dos = 0x21

        .section .start, "ax"
        .globl  _start
_start:
        mov     $running_text, %dx
        mov     $0x09, %ah
        int     $dos
        mov     %cs, %ax
        inc     %ax
        mov     %ax, expected_ds
        inc     %ax
        mov     %ax, expected_es
        inc     %ax
        mov     %ax, expected_fs
        inc     %ax
        mov     %ax, expected_gs
        mov     $0x3C, %ah
        xor     %cx, %cx
        mov     $ready_name, %dx
        int     $dos
        jc      round
        mov     %ax, %bx
        mov     $0x3E, %ah
        int     $dos

round:
        mov     %cs:expected_ds, %ds
        mov     %cs:expected_es, %es
        mov     %cs:expected_fs, %fs
        mov     %cs:expected_gs, %gs
        mov     $0x11223344, %eax
        mov     $0x55667788, %ebx
        mov     $0xC0DE0000, %ecx       # CX counts the LOOP down to 0 from 65536
        mov     $0x2468ACE0, %edx
        mov     $0x5A5A1234, %esi
        mov     $0xA5A54321, %edi
        mov     $0x13579BDF, %ebp
        mov     %esp, %cs:expected_esp
        pushl   $flags_pattern
        popfl
1:      loop    1b
        pushfl                          # before any instruction that changes a flag
        cmp     $0x11223344, %eax
        je      1f
        orw     $1 << 0, %cs:changed
1:      cmp     $0x55667788, %ebx
        je      1f
        orw     $1 << 1, %cs:changed
1:      cmp     $0xC0DE0000, %ecx
        je      1f
        orw     $1 << 2, %cs:changed
1:      cmp     $0x2468ACE0, %edx
        je      1f
        orw     $1 << 3, %cs:changed
1:      cmp     $0x5A5A1234, %esi
        je      1f
        orw     $1 << 4, %cs:changed
1:      cmp     $0xA5A54321, %edi
        je      1f
        orw     $1 << 5, %cs:changed
1:      cmp     $0x13579BDF, %ebp
        je      1f
        orw     $1 << 6, %cs:changed
1:      mov     %ds, %ax
        cmp     %cs:expected_ds, %ax
        je      1f
        orw     $1 << 7, %cs:changed
1:      mov     %es, %ax
        cmp     %cs:expected_es, %ax
        je      1f
        orw     $1 << 8, %cs:changed
1:      mov     %fs, %ax
        cmp     %cs:expected_fs, %ax
        je      1f
        orw     $1 << 9, %cs:changed
1:      mov     %gs, %ax
        cmp     %cs:expected_gs, %ax
        je      1f
        orw     $1 << 10, %cs:changed
1:      popl    %eax
        and     $flags_looked_at, %eax
        cmp     $flags_pattern & flags_looked_at, %eax
        je      1f
        orw     $1 << 11, %cs:changed
1:      cmp     %cs:expected_esp, %esp
        je      1f
        orw     $1 << 12, %cs:changed
1:      cld
        mov     $0x01, %ah
        int     $0x16
        jnz     1f
        int     $0x65                   # SNAP.COM: polled and found no key
        jmp     round
1:
        mov     $0x00, %ah
        int     $0x16
        cmp     $'q', %al
        jne     round

        push    %cs
        pop     %ds
        cmpw    $0, changed
        jne     1f
        mov     $kept_text, %dx
        mov     $0x09, %ah
        int     $dos
        mov     $0x4C00, %ax
        int     $dos
1:      mov     $changed_text, %dx
        mov     $0x09, %ah
        int     $dos
        mov     $register_names, %dx
        mov     changed, %si
2:      shr     $1, %si
        jnc     3f
        mov     $0x09, %ah
        int     $dos
3:      add     $register_name_bytes, %dx
        test    %si, %si
        jnz     2b
        mov     $line_end, %dx
        mov     $0x09, %ah
        int     $dos
        mov     $0x4C01, %ax
        int     $dos

        .data
changed:
        .word   0                       # one bit for each register, in the order of register_names
expected_ds:
        .word   0
expected_es:
        .word   0
expected_fs:
        .word   0
expected_gs:
        .word   0
expected_esp:
        .long   0
register_name_bytes = 7
register_names:
        .ascii  " EAX  $ EBX  $ ECX  $ EDX  $ ESI  $ EDI  $ EBP  $"
        .ascii  " DS   $ ES   $ FS   $ GS   $ FLAGS$ ESP  $"
running_text:
        .ascii  "REGCHECK: checking registers and flags until q\r\n$"
kept_text:
        .ascii  "REGCHECK: registers and flags kept\r\n$"
changed_text:
        .ascii  "REGCHECK: changed:$"
line_end:
        .ascii  "\r\n$"
ready_name:
        .asciz  "READY.TXT"
