// A PC for the real TOPICPOP.COM: a 386 in real mode on the Unicorn CPU
// emulator over the PC model's memory, with an emulated BIOS whose services
// are the model's, an interrupt controller, timer and keyboard, and DOS
// program loading.
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/pc_model.h"
#include "tests/machine/bios_layout.h"
#include "tests/machine/interrupt_controller.h"

// Where things live in the machine's first megabyte, besides the IVT at 0,
// the BIOS in F000h and the text buffers.
constexpr uint16_t dos_data_segment = DOS_DATA_SEGMENT;  // DOS's own data, bios_layout.h's
constexpr uint16_t dos_busy_byte_offset = DOS_BUSY_BYTE_OFFSET;
constexpr uint16_t device_header_offset = 0x0040;  // shown to INT 24h handlers in BP:SI
constexpr uint16_t environment_segment = 0x0100;  // every program's, behind the first memory block's header
constexpr uint16_t environment_paragraphs = 8;
constexpr uint16_t first_program_segment = 0x0200;
constexpr uint16_t memory_top_segment = 0xA000;  // 640 KB

// How a run ended.
enum class stop_reason {
    program_ended,      // INT 20h, INT 21h 4Ch or 31h
    predicate,          // what run_until waited for came true
    instruction_limit,  // the limit passed before either
    halted,             // HLT with no interrupt to wake it
    fault,              // the CPU could not go on; see fault_text
};
const char* to_string(stop_reason reason);
std::ostream& operator<<(std::ostream& out, stop_reason reason);  // for test messages

// The end of the program that ran last.
struct program_end {
    bool ended = false;
    bool kept_resident = false;  // INT 21h 31h
    int status = -1;
    uint16_t paragraphs_kept = 0;
};

class pc_machine {
    struct engine_deleter {
        void operator()(uc_engine* uc) const { uc_close(uc); }
    };
    struct model_deleter {
        void operator()(pc_model* m) const;
    };
    // Page-aligned, as the CPU maps it.
    std::unique_ptr<pc_model, model_deleter> model;
    std::unique_ptr<uc_engine, engine_deleter> engine;

public:
    pc_machine();
    ~pc_machine();
    pc_machine(const pc_machine&) = delete;
    pc_machine& operator=(const pc_machine&) = delete;

    // The BIOS and DOS model. Its memory is the CPU's, and the machine has
    // put its BIOS and vectors there: make a new machine rather than reset it.
    pc_model& pc;

    // Loading, as DOS's EXEC does for a .COM: the program segment prefix
    // with the command tail (given as DOS passes it, with its leading blank),
    // the image at 100h, every segment register on the prefix, IP = 100h,
    // SP = FFFEh on a zero word (or the block's top, below 64 KB), AX = 0,
    // interrupts enabled, the transfer address at prefix:80h; junk in every
    // other register, bit and byte of the block, as DOS promises nothing of
    // them. The block is block_paragraphs from the
    // prefix on, or with 0 all that is free there, as DOS gives a .COM the
    // largest block. Returns the prefix's segment.
    uint16_t load_com(std::span<const uint8_t> image, std::string_view tail, uint16_t psp_segment,
                      std::string_view program_path = "C:\\PROGRAM.COM", uint16_t block_paragraphs = 0);
    // Behind the last program that stayed resident in conventional memory,
    // where no resident program keeps anything. This is how to
    // go on once a program has stayed resident: its code stays in memory and
    // is reached through the vectors it took over, while the next program
    // runs and the machine delivers interrupts to it.
    uint16_t load_com(std::span<const uint8_t> image, std::string_view tail = "");
    uint16_t next_program_segment() const;
    uint16_t program_segment() const { return current_psp; }

    // Running. Pending interrupts are delivered between instructions while
    // IF is set, as the controller allows. Each returns why it stopped.
    stop_reason run(uint64_t instruction_limit = 10'000'000);  // to the program's end at most
    stop_reason run_until(const std::function<bool()>& done, uint64_t instruction_limit);
    uint64_t instructions = 0;  // executed since construction
    uint64_t slice_instructions = 20'000;  // between looks at run_until's condition
    std::string fault_text;
    // Runs until the instruction at this linear address is next about to be
    // executed (stop_reason::predicate); one the CPU stands at is passed first.
    stop_reason run_to(uint32_t linear_address, uint64_t instruction_limit);

    program_end ended;                // of the program that ran last
    // The last program that stayed resident, by the keep-process call or,
    // for a copy that moved itself, as the test says.
    uint16_t resident_psp = 0;
    uint16_t resident_paragraphs = 0;
    uint16_t conventional_resident_end = 0;  // none while 0

    // Everything printed through the BIOS teletype, in order.
    std::string teletype;
    // Calls that reached each vector's BIOS stub.
    std::array<uint32_t, 256> stub_calls{};

    // Hardware.
    interrupt_controller pic;
    void raise_irq(int line);
    void tick() { raise_irq(0); }
    // Scan codes into the keyboard interface; each raises IRQ 1 once the
    // previous one has been served.
    void press_key(std::initializer_list<uint8_t> scan_codes);
    uint8_t port_60h = 0;           // the scan code the keyboard interface holds
    uint8_t port_61h = 0x30;
    uint32_t keyboard_acknowledgements = 0;  // writes to 61h with bit 7 set
    std::deque<uint8_t> keyboard_queue;
    // Inside the BIOS keyboard handler, after the model took the byte and
    // before the EOI, with interrupts enabled.
    std::function<void(pc_machine&)> on_keyboard_interrupt;

    // INT 13h: every call gets this result.
    uint8_t disk_result_ah = 0;
    bool disk_result_carry = false;
    uint32_t disk_calls = 0;
    std::function<void(pc_machine&)> on_disk_call;  // inside the call, interrupts enabled
    // INT 10h and INT 13h wait this many loop turns with interrupts enabled
    // before the service, as a BIOS waiting for the retrace or the drive.
    void set_bios_wait(uint16_t loops);

    // INT 21h from here on through the entry of a DOS kernel that runs on
    // its own stack (BIOS_DOS_ENTRY in bios.S), with a moment on the way in
    // and one on the way out where interrupts are enabled, the busy byte is
    // 0 and DOS is still on its stack. Entered again there, the machine
    // stops with a fault.
    void enter_dos_on_its_own_stack();

    // Before each INT 21h service, with the caller's registers; a test can
    // raise interrupts there that the caller takes once DOS returns.
    std::function<void(pc_machine&, const pc_registers&)> on_dos_call;

    // The DOS busy byte, at the address INT 21h 34h gives.
    uint8_t dos_busy() const;
    void set_dos_busy(uint8_t value);
    // DOS's critical-error flag, where the model's DOS version keeps it.
    uint8_t critical_error_flag() const;
    void set_critical_error_flag(uint8_t value);

    // A BIOS and DOS that use 32-bit registers and keep no more than they
    // must: every service call (INT 10h, 11h, 13h, 16h, 21h, 28h) made by
    // the code in this segment returns with the upper halves of EAX..EBP and
    // ESP set at random, from the seed; INT 10h with BP, SI and DI changed
    // too, as some video BIOSes lose them. A call made from the code's
    // service-call routine, at offsets [routine, routine_end), which keeps
    // every register but those it hands back, returns with every 16-bit
    // register but SP changed that is no result of the function called. A
    // call that a hook of that code passes on for another caller is that
    // caller's, and left alone. The hardware interrupts keep every register,
    // as they must for any program.
    void scramble_services(uint16_t code_segment, unsigned seed, uint16_t routine, uint16_t routine_end);
    uint32_t scrambled_calls = 0;

    // INT 24h as the foreground program finds it: DOS's own handler answers this.
    critical_error_answer dos_critical_error_answer = critical_error_answer::fail;

    // Registers, by Unicorn's names.
    uint32_t reg(uc_x86_reg r) const;
    void set_reg(uc_x86_reg r, uint32_t value);
    uint32_t linear_ip() const;
    bool interrupts_enabled() const;

    // Memory of a segment, for reading reports and symbols.
    uint8_t read8(uint16_t segment, uint16_t offset) const { return pc.read8(pc_model::linear(segment, offset)); }
    uint16_t read16(uint16_t segment, uint16_t offset) const { return pc.read16(pc_model::linear(segment, offset)); }
    uint32_t read32(uint16_t segment, uint16_t offset) const;
    void write16(uint16_t segment, uint16_t offset, uint16_t v) { pc.write16(pc_model::linear(segment, offset), v); }
    std::string read_string(uint16_t segment, uint16_t offset) const { return pc.read_string(segment, offset); }

    // Calls emulated code as an interrupt would (FLAGS, CS, IP pushed, IF and
    // TF cleared), with the registers `in` gives, and runs it until its IRET,
    // delivering no interrupts; then every register comes back as it was.
    // Returns AX as the handler left it. Works from inside a service too.
    uint16_t call_interrupt_handler(uint16_t segment, uint16_t offset, const pc_registers& in,
                                    uint64_t instruction_limit = 1'000'000);
    pc_registers read_registers() const;
    void write_registers(const pc_registers& r);

private:
    uc_engine* uc() const { return engine.get(); }

    uint16_t current_psp = 0;
    // The run in progress: where the current slice stops, and why.
    uint64_t slice_end = 0;
    uint64_t nested_end = 0;
    int nesting = 0;             // calls into emulated code made from inside a hook
    bool stop_requested = false; // a hook stopped the CPU on purpose
    bool stopped_in_code_hook = false;
    uint64_t stop_address = 0;   // linear address of the instruction not yet executed
    static constexpr uint32_t no_address = ~uint32_t(0);
    uint32_t stop_at = no_address;  // run_to's address
    bool reached_stop = false;
    bool leaving_stop = false;      // stopped at stop_at, its instruction not yet run
    static constexpr uint64_t no_instruction = ~uint64_t(0);
    uint64_t last_instruction = no_instruction;  // linear address of the one executed last
    bool program_stopped = false;  // until the next load
    bool halted = false;           // by HLT, until an interrupt comes
    bool nested_returned = false;
    uint16_t scrambled_segment = 0;  // none while 0
    uint16_t service_routine = 0, service_routine_end = 0;
    std::mt19937 scramble_random;
    // What DOS leaves in what it does not promise a program, from a fixed
    // seed, so that a run is the same each time.
    std::mt19937 junk_random{0x5EED};
    uint8_t junk_byte();

    void install_bios();
    bool in_interrupt_shadow() const;
    bool deliver_interrupt();
    void feed_keyboard();
    void enter_interrupt(uint8_t vector);
    void push16(uint16_t value);
    void end_program(const program_end& end);
    void stop(std::string why);

    // Unicorn's hooks: instructions in machine.cpp, INT in dispatch.cpp,
    // IN and OUT in ports.cpp.
    static void on_code(uc_engine* uc, uint64_t address, uint32_t size, void* self);
    static void on_interrupt(uc_engine* uc, uint32_t number, void* self);
    static uint32_t on_port_in(uc_engine* uc, uint32_t port, int size, void* self);
    static void on_port_out(uc_engine* uc, uint32_t port, int size, uint32_t value, void* self);
    void software_interrupt(uint8_t number);
    void bios_service(uint16_t offset);
    void vector_service(uint8_t vector);
    bool own_call(uint32_t frame) const;
    void scramble_service_return(uint8_t vector, uint8_t function, uint32_t frame);
    critical_error_answer raise_critical_error();
};
