# The keyboard, idle and DOS services as compiled code calls them. Compiled
# code keeps values in all eight 32-bit registers, and a service may return
# with the upper half of any of them changed (option ROMs, disk caches and
# memory managers use 32-bit registers), some lose BP, SI or DI too.
# Interrupt handlers that the hardware calls, in the middle of any program,
# keep every register, and are trusted to.
        .code16
        .text

# Called near (callw) in place of INT n, with the service's registers.
# Returns AX, DX and the flags as the service left them, which is all that
# any caller takes from these services; the upper halves of EAX and EDX and
# every other register, ESP whole, as on entry. Segment registers and the
# interrupt flag as the service leaves them. Every entry ends in the one
# tail. size: -22 bytes against a tail each
        .globl  keyboard_service, idle_service, dos_service
keyboard_service:
        push    %esp                    # POP ESP loads the ESP that PUSH saw
        pushal
        int     $0x16
        jmp     service_done
idle_service:
        push    %esp
        pushal
        int     $0x28
        jmp     service_done
dos_service:
        push    %esp
        pushal
        int     $0x21
service_done:
        mov     %sp, %bp                # pushal's frame: EDI, ESI, EBP, ESP, EBX, EDX, ECX, EAX
        mov     %ax, 28(%bp)
        mov     %dx, 20(%bp)
        popal
        pop     %esp
        ret
        .globl  service_call_end        # for the machine tier, which tells calls made here
service_call_end:
