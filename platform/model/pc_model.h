// A model of the PC and of DOS for tests: memory with the text buffers, the
// video, equipment and keyboard BIOS, the idle interrupt and the DOS file
// services over a host folder. The host platform and the CPU-emulator machine
// both run on it, so each service's semantics exist once.
#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The registers a BIOS or DOS service reads and writes. Flags are the two
// the services report through.
struct pc_registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    bool carry = false;
    bool zero = false;

    uint8_t ah() const { return ax >> 8; }
    uint8_t al() const { return ax & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    uint8_t dh() const { return dx >> 8; }
    uint8_t dl() const { return dx & 0xFF; }
    void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
};

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr uint16_t colour_text_segment = 0xB800;
constexpr uint16_t mono_text_segment = 0xB000;
constexpr uint16_t text_page_bytes = 0x1000;  // an 80x25 display page, as the BIOS spaces them
constexpr int text_page_count = 8;
// The BIOS data that the video services keep in memory, at 40:00h.
constexpr uint32_t bda_page_start = 0x44E;   // word: the page shown's offset in the text buffer
constexpr uint32_t bda_active_page = 0x462;  // byte
// The keyboard BIOS's state, where the AT BIOS keeps it: programs read it
// there, and some mend it.
constexpr uint32_t bda_shift_state = 0x417;       // byte: the shift state that INT 16h 02h gives
constexpr uint32_t bda_left_shift_keys = 0x418;   // byte: bit 0 the left Ctrl held, bit 1 the left Alt
constexpr uint32_t bda_keyboard_flags = 0x496;    // byte: bit 1 the last byte was E0h, bits 2 and 3
                                                  // the right Ctrl and the right Alt held
constexpr uint8_t last_byte_was_e0 = 0x02;        // of bda_keyboard_flags
constexpr uint32_t bda_break_flag = 0x471;        // byte: bit 7 set by Ctrl+Break, cleared by whoever reads it
constexpr uint8_t break_flag_set = 0x80;
constexpr uint32_t memory_size = 0x110000;  // 1 MB and the area above it

// What the INT 24h handler answers for a file operation on a drive marked
// not ready, in AL.
enum class critical_error_answer : uint8_t { ignore = 0, retry = 1, abort = 2, fail = 3 };

// The answers DOS 3 and later allow, as bits of AH on entry to INT 24h.
constexpr uint8_t fail_allowed = 0x08, retry_allowed = 0x10, ignore_allowed = 0x20;
constexpr uint8_t every_answer_allowed = fail_allowed | retry_allowed | ignore_allowed;

// One critical error: what DOS allowed, what the handler answered, and what
// DOS made of that answer.
struct critical_error_record {
    uint8_t allowed;
    critical_error_answer given, taken;
};

// The DOS file calls by kind; a position query is a 42h with method 1 and
// offset 0, a seek any other 42h; a device query 4400h, which tells a
// device from a file.
enum class file_call : uint8_t { none, any, open, device_query, read, seek, position_query, close };

// One DOS file call made to fail, set by a test: the nth call of its kind
// (of any kind for file_call::any) from the moment it is set fails with
// error in AX and the carry set; the calls after it work again. A close
// that fails frees its handle all the same, as DOS's own close does when it
// reports an error.
struct file_fault {
    file_call kind = file_call::none;
    uint32_t nth = 1;
    uint16_t error = 5;
    uint32_t calls_seen = 0;  // calls of its kind so far
    bool struck = false;      // the nth has failed
};

struct pc_model;
struct pc_file_table;

// What a host file is to the model's DOS. Only a regular file that the
// user may read opens as a DOS file; anything else fails to open, without
// waiting on a FIFO or reading a device without end.
enum class host_file_kind : uint8_t {
    regular,
    missing,        // no such file, or a link to nothing
    link_loop,      // links that lead back to themselves
    folder,
    fifo,
    device,
    socket,
    unreadable,     // the user may not read it
};

// The kind of the file at host, following links.
host_file_kind host_file_kind_of(const std::filesystem::path& host);
// A regular file at host opened for reading, or nullptr with kind saying
// why not.
std::FILE* open_host_file(const std::filesystem::path& host, host_file_kind& kind);

// A character device that an installed driver adds: DOS opens it by its
// name, with any extension, in every folder and ahead of any file there.
// A read gives as many bytes of fill as asked, without end.
struct pc_driver_device {
    std::string name;  // in capitals, as the driver's header holds it
    uint8_t fill;
};

// A folder of drive C: that is a host folder outside drive_root, as a
// network drive's folder is: the tools show an author's own folder as
// C:\HELP this way, with nothing made on the host to link it.
struct pc_mounted_folder {
    std::string dos_path;  // from the root, no drive: "\\HELP"
    std::filesystem::path host;
};

// Everything a reset gives back its starting value: the state a program or
// a test changes.
struct pc_state {
    // Video BIOS state.
    uint8_t video_mode = 3;
    uint16_t cursor_position = 0;  // of the display page shown: row high, column low
    uint16_t cursor_shape = 0x0607;
    uint16_t equipment = 0x0021;   // colour 80x25, one floppy
    uint8_t active_page = 0;       // the display page shown; kept in the BIOS data too
    // The cursors of the pages not shown; the shown page's entry is stale
    // until another page is selected.
    std::array<uint16_t, text_page_count> page_cursors{};

    // Keyboard BIOS state; the shift keys' is in the BIOS data.
    std::deque<uint16_t> key_buffer;
    static constexpr size_t key_buffer_capacity = 15;

    // Counters that tests check against the performance rules.
    uint32_t screen_writes = 0;    // calls that stored into the text buffer, whatever each stored
    uint32_t idle_interrupts = 0;
    std::array<uint32_t, 256> dos_calls{};  // by AH
    uint32_t key_reads_on_empty = 0;

    // Called for each idle interrupt (after counting), so a test can type
    // the next key of a script. When it is unset and the key buffer stays
    // empty for idle_starvation_limit idle calls, Esc is typed and
    // starved is set, so a test that ran out of keys ends and can fail.
    std::function<void(pc_model&)> on_idle;
    uint32_t idle_starvation_limit = 100000;
    uint32_t idle_since_key = 0;
    bool starved = false;

    // DOS file state.
    unsigned handle_limit = 20;          // handles of the process, the five standard ones included
    // As HIMEM's and an EMS manager's devices read.
    std::vector<pc_driver_device> driver_devices{{"XMSXXXX0", 0x00}, {"EMMXXXX0", 0xF4}};
    std::set<std::string> not_ready;     // lower-case DOS paths (no drive) whose drive is "not ready"
    // Calls the INT 24h handler with critical_error_type() in AH; unset, the answer is fail.
    std::function<critical_error_answer(pc_model&)> on_critical_error;
    file_fault fault;
    uint32_t critical_errors = 0;
    uint8_t critical_error_allowed = every_answer_allowed;  // for the next ones, from DOS 3 on
    std::vector<critical_error_record> critical_error_log;
    uint16_t dta_segment = 0, dta_offset = 0x80;
    uint8_t dos_major_version = 5;
    std::shared_ptr<pc_file_table> files;  // the open files, from the first open on
    // Opens that failed because the host holds no regular file the user may
    // read where the DOS path leads, with what it holds: the tools say so.
    std::vector<std::pair<std::string, host_file_kind>> unreadable_opens;

    // DOS's memory: the running program's segment prefix, which owns what
    // its load gave it, whether the upper-memory blocks are linked into the
    // chain (INT 21h 5803h), and the allocation strategy (5801h): the fit in
    // bits 0-1 (first, best, last), upper memory alone with 40h, upper
    // memory first with 80h.
    uint16_t process = 0;
    bool upper_memory_linked = false;
    uint16_t allocation_strategy = 0;

    // Process end, as DOS was asked for it.
    bool exited = false;
    int exit_status = -1;
    bool kept_resident = false;
    uint16_t paragraphs_kept = 0;
};

struct pc_model : pc_state {
    // Kept across a reset, as the PC's make-up rather than its state: the
    // memory, whose storage the emulated CPU maps (a reset zeroes it), the
    // folder that is the drive and those mounted on it, and where DOS keeps
    // its busy byte.
    std::array<uint8_t, memory_size> memory{};
    std::filesystem::path drive_root;   // what C:\ is
    std::filesystem::path current_directory_of_drive;  // relative to drive_root, for paths without a leading backslash
    std::vector<pc_mounted_folder> mounted_folders;
    // The DOS busy byte as INT 21h 34h gives it: in DOS's own data segment,
    // which its stack shares.
    uint16_t indos_segment = 0x0070, indos_offset = 0;
    uint32_t indos_address() const { return linear(indos_segment, indos_offset); }
    // The memory chain, once start_memory_chain has laid it out: where DOS
    // keeps its list of lists (INT 21h 52h; the first block's segment in the
    // word below it), conventional memory's top, and the upper memory's
    // blocks, from upper_memory_start to upper_memory_end (none while 0).
    uint32_t list_of_lists = 0x00600;
    uint16_t first_memory_block = 0;
    uint16_t memory_top = 0xA000;
    uint16_t upper_memory_start = 0, upper_memory_end = 0;

    pc_model();
    // DOS's critical-error flag, non-zero while it handles one: the byte
    // after the busy byte on DOS 2, the byte before it from DOS 3 on.
    uint32_t critical_error_flag_address() const;
    // AH for INT 24h: a read in the data area, and the allowed answers from DOS 3 on.
    uint8_t critical_error_type() const;
    void reset();

    // The services, by interrupt.
    void video_service(pc_registers& r);     // INT 10h
    void equipment_service(pc_registers& r); // INT 11h
    void keyboard_service(pc_registers& r);  // INT 16h
    void idle_interrupt();                   // INT 28h
    void dos_service(pc_registers& r);       // INT 21h

    // The BIOS keyboard interrupt's work for one byte from port 60h: shift
    // state, E0 prefix, and the key word into the buffer. A byte behind E0h
    // is a grey key's, its release too, as the AT BIOS reads it. Ctrl+Break
    // (E0h 46h with Ctrl held) empties the buffer but for the empty key word
    // and sets the break flag, bit 7 of 40:71h; true then, as the BIOS calls
    // INT 1Bh next.
    bool keyboard_scan_code(uint8_t code);
    void type_key(uint16_t key_word);  // straight into the buffer

    // The text buffer that the BIOS shows: B000h on a monochrome adapter
    // (the equipment list says so) and for mode 7 on a colour one, B800h
    // otherwise.
    uint16_t text_segment() const;
    // INT 10h 05h: a display page of a colour adapter's text mode shown, with
    // its own cursor; a monochrome adapter has only page 0.
    void select_page(uint8_t page);
    // A cell of the page shown, or of the page given.
    uint32_t cell_address(int row, int column) const { return cell_address(active_page, row, column); }
    uint32_t cell_address(uint8_t page, int row, int column) const;
    uint16_t& cursor_of(uint8_t page);
    uint8_t char_at(int row, int column) const;
    uint8_t attr_at(int row, int column) const;
    void set_cell(int row, int column, uint8_t character, uint8_t attribute);
    std::string row_text(int row, int first = 0, int last = screen_columns - 1) const;
    void fill_screen(uint8_t character, uint8_t attribute);
    int cursor_row() const { return cursor_position >> 8; }
    int cursor_column() const { return cursor_position & 0xFF; }

    // DOS's memory blocks, each behind its 16-byte header: the type 'M' or,
    // for the last, 'Z' at 0, the owner's segment prefix (0 when free) at 1,
    // the paragraphs at 3. One free block from first_block to the top of
    // conventional memory, and with upper memory a system block over the
    // adapters' area from the top up to the first upper block, which is free.
    void start_memory_chain(uint16_t first_block, uint16_t top, uint16_t upper_start = 0, uint16_t upper_end = 0);
    struct memory_block {
        uint16_t header;
        char type;
        uint16_t owner, paragraphs;
    };
    // Every block, the upper ones too whatever the link state says.
    std::vector<memory_block> memory_chain() const;
    // Gives owner the memory from segment on, paragraphs of it or, with 0,
    // the whole free stretch it lies in, taken from the block that holds it
    // (free blocks joined first, as DOS joins them); the rest stays free.
    void give_memory(uint16_t segment, uint16_t paragraphs, uint16_t owner);
    // What DOS's allocation finds: the largest stretch of free blocks; and
    // all that is free, each stretch counted as one block; of all memory, or
    // of conventional or upper memory alone.
    enum class memory_area : uint8_t { all, conventional, upper };
    uint16_t largest_free_block(memory_area area = memory_area::all) const;
    uint32_t free_paragraphs(memory_area area = memory_area::all) const;
    // Whether a block, by its header, lies in upper memory.
    bool in_upper_memory(uint16_t header) const { return upper_memory_start && header >= memory_top; }
    // The name that DOS 4 and later keep in a block's header, up to its NUL.
    std::string block_name(uint16_t header) const;
    // As DOS ends a process: every block it owns is free again.
    void free_process_memory(uint16_t owner);

    // Vectors in the interrupt table at 0000:0000.
    uint16_t vector_offset(uint8_t n) const;
    uint16_t vector_segment(uint8_t n) const;
    void set_vector(uint8_t n, uint16_t segment, uint16_t offset);

    uint8_t read8(uint32_t address) const { return memory[address % memory_size]; }
    void write8(uint32_t address, uint8_t v) { memory[address % memory_size] = v; }
    uint16_t read16(uint32_t address) const;
    void write16(uint32_t address, uint16_t v);
    static uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t(segment) << 4) + offset; }
    std::string read_string(uint16_t segment, uint16_t offset, size_t limit = 256) const;

    // The file services themselves, for callers whose buffers and paths
    // are host memory; dos_service reads them from emulated memory. Each
    // counts as a DOS call of its function.
    struct file_result {
        uint16_t ax = 0;
        uint16_t dx = 0;
        bool carry = false;
    };
    file_result open_file(const std::string& dos_path, uint8_t access);
    file_result read_file(uint16_t handle, uint8_t* buffer, uint16_t count);
    file_result move_file_pointer(uint16_t handle, uint8_t method, int32_t offset);
    file_result close_file(uint16_t handle);
    // 4400h: DX bit 7 set for a device, else the drive's number.
    file_result device_information(uint16_t handle);
    unsigned open_handles() const;
    uint32_t file_calls() const {
        return dos_calls[0x3D] + dos_calls[0x3E] + dos_calls[0x3F] + dos_calls[0x42] + dos_calls[0x44];
    }
    // Where a DOS path lands in the host folder, or empty when nothing does.
    // A name matches whatever its case; of two host names that differ only
    // in case, the one written as asked is taken, else the first in order.
    std::filesystem::path resolve(const std::string& dos_path, bool& directory_missing) const;
    // The driver's device that a path's last name opens, whatever folder it
    // names, or nullptr.
    const pc_driver_device* driver_device_named(const std::string& dos_path) const;

private:
    pc_file_table& open_files();
    // AH 06h and 07h: the window moved up, or with down set down, by lines
    // rows; 0 lines, or as many as it has, blank it.
    void scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute, bool down);
    void teletype(uint8_t character);
    void file_service(pc_registers& r);
    critical_error_answer raise_critical_error();
    critical_error_answer drive_not_ready(const std::string& key);
    bool fault_strikes(file_call call, file_result& result);
    void memory_service(pc_registers& r);
    void allocate(pc_registers& r);
    void join_free_blocks();
    void resize_block(uint16_t header, uint16_t paragraphs);
    void write_block(uint16_t header, char type, uint16_t owner, uint16_t paragraphs);
    uint16_t last_conventional_block() const;
};
