// The PC model's DOS: the INT 21h services the system uses, and read-only
// files over a host folder with DOS path rules and a limited handle table.
// Host files are reached through POSIX calls, which say what a file is
// without opening it.
#include "pc_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr uint16_t error_invalid_function = 1;
constexpr uint16_t error_file_not_found = 2;
constexpr uint16_t error_path_not_found = 3;
constexpr uint16_t error_too_many_open_files = 4;
constexpr uint16_t error_access_denied = 5;
constexpr uint16_t error_invalid_handle = 6;
constexpr uint16_t error_fail_on_critical = 0x53;
constexpr unsigned first_file_handle = 5;  // 0..4 are the standard handles

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// DOS path without its drive, backslashes only, lower case: the key under
// which tests mark files.
std::string canonical(const std::string& dos_path) {
    std::string s = dos_path;
    if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
    std::replace(s.begin(), s.end(), '/', '\\');
    return lower(s);
}

}  // namespace

struct pc_file_table {
    struct file_entry {
        std::FILE* stream = nullptr;  // none for a device
        const pc_driver_device* device = nullptr;
        std::string key;
        int64_t position = 0;
        // The bytes read from the host last, from window_start: a reader
        // that gives bytes back and reads them again costs no host call.
        std::vector<uint8_t> window;
        int64_t window_start = 0;

        // Up to count bytes from position into buffer; the number read.
        size_t read(uint8_t* buffer, size_t count) {
            constexpr size_t window_size = 65536;
            size_t got = 0;
            while (got < count && position >= 0) {
                int64_t at = position + int64_t(got);
                if (at < window_start || at >= window_start + int64_t(window.size())) {
                    window.resize(window_size);
                    std::fseek(stream, long(at), SEEK_SET);
                    window.resize(std::fread(window.data(), 1, window_size, stream));
                    window_start = at;
                    if (window.empty()) break;
                }
                size_t n = std::min(count - got, size_t(window_start + int64_t(window.size()) - at));
                std::copy_n(window.begin() + (at - window_start), n, buffer + got);
                got += n;
            }
            return got;
        }
    };
    std::map<uint16_t, file_entry> handles;
    ~pc_file_table() {
        for (auto& [h, f] : handles)
            if (f.stream) std::fclose(f.stream);
    }
};

pc_file_table& pc_model::open_files() {
    if (!files) files = std::make_shared<pc_file_table>();
    return *files;
}

unsigned pc_model::open_handles() const { return files ? unsigned(files->handles.size()) : 0; }

std::filesystem::path pc_model::resolve(const std::string& dos_path, bool& directory_missing) const {
    namespace fs = std::filesystem;
    directory_missing = false;
    std::string s = dos_path;
    if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
    std::replace(s.begin(), s.end(), '/', '\\');
    // The folders walked so far, each as DOS names it and as the host holds it.
    std::vector<std::string> dos_trail;
    std::vector<fs::path> host_trail{drive_root};
    // The host folder mounted at the trail and name, or empty.
    auto mounted_at = [&](const std::string& dos_name) {
        std::string walked;
        for (const auto& name : dos_trail) walked += "\\" + name;
        walked += "\\" + lower(dos_name);
        for (const auto& mounted : mounted_folders)
            if (lower(mounted.dos_path) == walked) return mounted.host;
        return fs::path();
    };
    auto enter = [&](const std::string& dos_name, const fs::path& host) {
        dos_trail.push_back(lower(dos_name));
        host_trail.push_back(host);
    };
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string::npos) end = s.size();
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    if (s.empty() || s[0] != '\\')
        for (const auto& folder : current_directory_of_drive) {
            fs::path mounted = mounted_at(folder.string());
            enter(folder.string(), mounted.empty() ? host_trail.back() / folder : mounted);
        }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        if (part.empty()) {
            if (last) return {};  // a path ending in a backslash names no file
            continue;             // leading or doubled separators
        }
        if (part == ".") continue;
        if (part == "..") {
            if (!dos_trail.empty()) dos_trail.pop_back(), host_trail.pop_back();
            continue;
        }
        fs::path found = mounted_at(part);
        if (!found.empty()) {
            if (last) return found;
            enter(part, found);
            continue;
        }
        std::error_code ec;
        // A name the folder holds as written is the answer without a look
        // at the rest of the folder, which would make each open cost as
        // much as the folder is large.
        fs::path as_written = host_trail.back() / part;
        bool found_as_written = !host_trail.back().empty() && fs::exists(fs::symlink_status(as_written, ec));
        if (found_as_written) found = as_written;
        std::string wanted = lower(part);
        if (!found_as_written)
            for (fs::directory_iterator it(host_trail.back(), ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path& entry = it->path();
                std::string name = entry.filename().string();
                if (lower(name) != wanted || found_as_written) continue;
                if (name == part || found.empty() || entry < found) found = entry;
                found_as_written = name == part;
            }
        if (found.empty() || (!last && host_file_kind_of(found) != host_file_kind::folder)) {
            directory_missing = !last;
            return {};
        }
        if (last) return found;
        enter(part, found);
    }
    return host_trail.back();
}

host_file_kind host_file_kind_of(const std::filesystem::path& host) {
    struct stat info;
    if (stat(host.c_str(), &info) != 0)
        return errno == ELOOP ? host_file_kind::link_loop
               : errno == EACCES ? host_file_kind::unreadable
                                 : host_file_kind::missing;
    // Its name the folder gives; reading it takes the file's own permission.
    if (S_ISREG(info.st_mode))
        return access(host.c_str(), R_OK) == 0 ? host_file_kind::regular : host_file_kind::unreadable;
    if (S_ISDIR(info.st_mode)) return host_file_kind::folder;
    if (S_ISFIFO(info.st_mode)) return host_file_kind::fifo;
    if (S_ISSOCK(info.st_mode)) return host_file_kind::socket;
    return host_file_kind::device;
}

std::FILE* open_host_file(const std::filesystem::path& host, host_file_kind& kind) {
    kind = host_file_kind_of(host);
    if (kind != host_file_kind::regular) return nullptr;
    // Non-blocking, so that a FIFO put in the file's place since cannot
    // hold the open; the kind is taken again from what was opened.
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        kind = errno == EACCES || errno == EPERM ? host_file_kind::unreadable : host_file_kind_of(host);
        if (kind == host_file_kind::regular) kind = host_file_kind::unreadable;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        kind = host_file_kind_of(host);
        if (kind == host_file_kind::regular) kind = host_file_kind::unreadable;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        close(fd);
        kind = host_file_kind::unreadable;
    }
    return stream;
}

uint8_t pc_model::critical_error_type() const {
    constexpr uint8_t data_area_read = 0x06;
    return uint8_t(data_area_read | (dos_major_version >= 3 ? critical_error_allowed : 0));
}

uint32_t pc_model::critical_error_flag_address() const {
    return dos_major_version >= 3 ? indos_address() - 1 : indos_address() + 1;
}

// As DOS: the flag is set while the handler runs, and an answer that is not
// allowed becomes another one. DOS 2 allows every answer it knows, and has
// no "fail".
critical_error_answer pc_model::raise_critical_error() {
    using answer = critical_error_answer;
    ++critical_errors;
    const uint8_t allowed = dos_major_version >= 3 ? critical_error_allowed : ignore_allowed | retry_allowed;
    const uint32_t flag = critical_error_flag_address();
    const uint8_t flag_before = read8(flag);
    write8(flag, 1);
    const answer given = on_critical_error ? on_critical_error(*this) : answer::fail;
    write8(flag, flag_before);
    answer taken = given;
    if (taken == answer::ignore && !(allowed & ignore_allowed)) taken = answer::fail;
    if (taken == answer::retry && !(allowed & retry_allowed)) taken = answer::fail;
    if (taken == answer::fail && !(allowed & fail_allowed)) taken = answer::abort;
    if (uint8_t(taken) > 3) taken = answer::abort;
    critical_error_log.push_back({allowed, given, taken});
    return taken;
}

// DOS asks again for as long as the handler says retry and the drive stays
// not ready; here at most retry_limit times, then the call fails. Retry
// comes back only once the drive is ready; abort fails the call, where DOS
// would end the process (tests read the log).
critical_error_answer pc_model::drive_not_ready(const std::string& key) {
    constexpr int retry_limit = 16;
    critical_error_answer a = raise_critical_error();
    for (int n = 0; a == critical_error_answer::retry && not_ready.count(key); ++n)
        a = n < retry_limit ? raise_critical_error() : critical_error_answer::fail;
    return a;
}

bool pc_model::fault_strikes(file_call call, file_result& result) {
    if (fault.kind == file_call::none || fault.struck) return false;
    if (fault.kind != file_call::any && fault.kind != call) return false;
    if (++fault.calls_seen != fault.nth) return false;
    fault.struck = true;
    result.carry = true;
    result.ax = fault.error;
    return true;
}

pc_model::file_result pc_model::open_file(const std::string& dos_path, uint8_t access) {
    ++dos_calls[0x3D];
    file_result result;
    if (fault_strikes(file_call::open, result)) return result;
    auto failure = [&](uint16_t code) {
        result.carry = true;
        result.ax = code;
        return result;
    };
    if ((access & 7) != 0) return failure(error_access_denied);  // read-only drive for this model
    std::string key = canonical(dos_path);
    if (not_ready.count(key)) {
        critical_error_answer a = drive_not_ready(key);
        if (a != critical_error_answer::ignore && a != critical_error_answer::retry)
            return failure(error_fail_on_critical);
    }
    uint16_t handle = first_file_handle;
    auto& handles = open_files().handles;
    while (handles.count(handle)) ++handle;
    if (const pc_driver_device* device = driver_device_named(dos_path)) {
        if (handle >= handle_limit) return failure(error_too_many_open_files);
        pc_file_table::file_entry& f = handles[handle];
        f.device = device;
        f.key = key;
        result.ax = handle;
        return result;
    }
    bool directory_missing = false;
    std::filesystem::path host = resolve(dos_path, directory_missing);
    if (host.empty()) return failure(directory_missing ? error_path_not_found : error_file_not_found);
    host_file_kind kind = host_file_kind_of(host);
    // The folder holds an entry of the name: a link to nothing, or no file.
    auto not_a_file = [&] {
        unreadable_opens.emplace_back(dos_path, kind);
        return failure(kind == host_file_kind::missing ? error_file_not_found : error_access_denied);
    };
    if (kind != host_file_kind::regular) return not_a_file();
    if (handle >= handle_limit) return failure(error_too_many_open_files);
    std::FILE* stream = open_host_file(host, kind);
    if (!stream) return not_a_file();
    pc_file_table::file_entry& f = handles[handle];
    f.stream = stream;
    f.key = key;
    result.ax = handle;
    return result;
}

namespace {

// The open file of a handle, or none, with DOS's error in result.
pc_file_table::file_entry* open_file_entry(pc_file_table& table, uint16_t handle, pc_model::file_result& result) {
    auto& handles = table.handles;
    auto it = handles.find(handle);
    if (it != handles.end()) return &it->second;
    result.carry = true;
    result.ax = error_invalid_handle;
    return nullptr;
}

}  // namespace

pc_model::file_result pc_model::read_file(uint16_t handle, uint8_t* buffer, uint16_t count) {
    ++dos_calls[0x3F];
    file_result result;
    if (fault_strikes(file_call::read, result)) return result;
    pc_file_table::file_entry* open = open_file_entry(open_files(), handle, result);
    if (!open) return result;
    pc_file_table::file_entry& f = *open;
    if (f.device) {
        std::fill_n(buffer, count, f.device->fill);
        result.ax = count;
        return result;
    }
    if (not_ready.count(f.key)) {
        critical_error_answer a = drive_not_ready(f.key);
        if (a == critical_error_answer::ignore) {
            // DOS goes on as if the read happened, as far as the file's size
            // goes; the buffer holds what it held.
            std::fseek(f.stream, 0, SEEK_END);
            const int64_t left = std::max<int64_t>(0, std::ftell(f.stream) - f.position);
            result.ax = uint16_t(std::min<int64_t>(count, left));
            f.position += result.ax;
            return result;
        }
        if (a != critical_error_answer::retry) {
            result.carry = true;
            result.ax = error_fail_on_critical;
            return result;
        }
    }
    size_t got = f.read(buffer, count);
    f.position += int64_t(got);
    result.ax = uint16_t(got);
    return result;
}

pc_model::file_result pc_model::move_file_pointer(uint16_t handle, uint8_t method, int32_t offset) {
    ++dos_calls[0x42];
    file_result result;
    bool position_query = method == 1 && offset == 0;
    if (fault_strikes(position_query ? file_call::position_query : file_call::seek, result)) return result;
    pc_file_table::file_entry* open = open_file_entry(open_files(), handle, result);
    if (!open) return result;
    if (method > 2) {
        result.carry = true;
        result.ax = error_invalid_function;
        return result;
    }
    pc_file_table::file_entry& f = *open;
    if (f.device) return result;  // a device's pointer stays at 0
    int64_t base = 0;
    if (method == 1) base = f.position;
    if (method == 2) {
        std::fseek(f.stream, 0, SEEK_END);
        base = std::ftell(f.stream);
    }
    // DOS keeps the pointer as an unsigned 32-bit value.
    f.position = int64_t(uint32_t(base + offset));
    result.ax = uint16_t(f.position & 0xFFFF);
    result.dx = uint16_t(f.position >> 16);
    return result;
}

pc_model::file_result pc_model::close_file(uint16_t handle) {
    ++dos_calls[0x3E];
    file_result result;
    bool failed = fault_strikes(file_call::close, result);
    auto& handles = open_files().handles;
    auto it = handles.find(handle);
    if (it == handles.end()) {
        result.carry = true;
        result.ax = failed ? result.ax : error_invalid_handle;
        return result;
    }
    if (it->second.stream) std::fclose(it->second.stream);
    handles.erase(it);
    return result;
}

// ---- Memory blocks

void pc_model::write_block(uint16_t header, char type, uint16_t owner, uint16_t paragraphs) {
    const uint32_t at = linear(header, 0);
    write8(at, uint8_t(type));
    write16(at + 1, owner);
    write16(at + 3, paragraphs);
}

void pc_model::start_memory_chain(uint16_t first_block, uint16_t top, uint16_t upper_start, uint16_t upper_end) {
    first_memory_block = first_block;
    memory_top = top;
    upper_memory_start = upper_start;
    upper_memory_end = upper_end;
    write16(list_of_lists - 2, first_block);
    constexpr uint16_t system_owner = 0x0008;
    // Unlinked, as DOS starts: conventional memory's last block says 'Z'.
    write_block(first_block, 'Z', 0, uint16_t(top - 1 - first_block - 1));
    if (!upper_start) return;
    write_block(uint16_t(top - 1), 'M', system_owner, uint16_t(upper_start - top));
    write_block(upper_start, 'Z', 0, uint16_t(upper_end - upper_start - 1));
}

std::vector<pc_model::memory_block> pc_model::memory_chain() const {
    std::vector<memory_block> chain;
    for (uint32_t header = first_memory_block; header && header < 0xFFFF;) {
        const uint32_t at = linear(uint16_t(header), 0);
        memory_block b{uint16_t(header), char(read8(at)), read16(at + 1), read16(at + 3)};
        if (b.type != 'M' && b.type != 'Z') break;
        chain.push_back(b);
        header += uint32_t(b.paragraphs) + 1;
        // Conventional memory's last block leads on to the upper blocks either way.
        if (b.type == 'Z' && !(upper_memory_start && header == uint32_t(memory_top - 1))) break;
    }
    return chain;
}

uint16_t pc_model::last_conventional_block() const {
    for (const memory_block& b : memory_chain())
        if (b.header + b.paragraphs + 1 == memory_top - 1) return b.header;
    return 0;
}

void pc_model::join_free_blocks() {
    std::vector<memory_block> chain = memory_chain();
    for (size_t i = 0; i < chain.size(); ++i) {
        memory_block& b = chain[i];
        if (b.owner) continue;
        uint32_t paragraphs = b.paragraphs;
        size_t j = i + 1;
        for (; j < chain.size() && !chain[j].owner && chain[j].header == b.header + paragraphs + 1; ++j)
            paragraphs += uint32_t(chain[j].paragraphs) + 1;
        if (j == i + 1) continue;
        write_block(b.header, chain[j - 1].type, 0, uint16_t(paragraphs));
        i = j - 1;
    }
}

void pc_model::resize_block(uint16_t header, uint16_t paragraphs) {
    const uint32_t at = linear(header, 0);
    const uint16_t had = read16(at + 3);
    if (paragraphs >= had) return;
    const char type = char(read8(at));
    write8(at, 'M');
    write16(at + 3, paragraphs);
    write_block(uint16_t(header + paragraphs + 1), type, 0, uint16_t(had - paragraphs - 1));
}

void pc_model::give_memory(uint16_t segment, uint16_t paragraphs, uint16_t owner) {
    join_free_blocks();
    for (const memory_block& b : memory_chain()) {
        const uint32_t end = uint32_t(b.header) + 1 + b.paragraphs;
        if (segment <= b.header || segment > end) continue;
        uint16_t header = uint16_t(segment - 1);
        if (header != b.header) {
            // Split: the part below stays as it was.
            write8(linear(b.header, 0), 'M');
            write16(linear(b.header, 3), uint16_t(header - b.header - 1));
        }
        write_block(header, b.type, owner, uint16_t(end - segment));
        if (paragraphs) resize_block(header, paragraphs);
        return;
    }
}

namespace {

// The stretches of free blocks, each as the one block DOS would join it into.
std::vector<uint32_t> free_stretches(const pc_model& pc, pc_model::memory_area area) {
    using memory_area = pc_model::memory_area;
    std::vector<uint32_t> stretches;
    uint32_t end = 0;
    bool in_stretch = false;
    for (const pc_model::memory_block& b : pc.memory_chain()) {
        const bool upper = pc.in_upper_memory(b.header);
        if (b.owner || (area == memory_area::upper && !upper) || (area == memory_area::conventional && upper)) {
            in_stretch = false;
            continue;
        }
        if (in_stretch && b.header == end)
            stretches.back() += 1 + b.paragraphs;
        else
            stretches.push_back(b.paragraphs);
        in_stretch = true;
        end = uint32_t(b.header) + 1 + b.paragraphs;
    }
    return stretches;
}

}  // namespace

uint16_t pc_model::largest_free_block(memory_area area) const {
    uint32_t largest = 0;
    for (uint32_t s : free_stretches(*this, area)) largest = std::max(largest, s);
    return uint16_t(largest);
}

uint32_t pc_model::free_paragraphs(memory_area area) const {
    uint32_t all = 0;
    for (uint32_t s : free_stretches(*this, area)) all += s;
    return all;
}

std::string pc_model::block_name(uint16_t header) const {
    std::string name;
    for (uint16_t i = 8; i < 16 && read8(linear(header, i)); ++i) name += char(read8(linear(header, i)));
    return name;
}

// 48h as DOS 5 does it: the blocks the link state lets the walk reach, the
// upper ones alone or first as the strategy asks, and of those the first,
// the smallest or the last that holds the request; a last fit takes the
// block's top. Owned by the running program.
void pc_model::allocate(pc_registers& r) {
    constexpr uint16_t error_not_enough_memory = 8;
    join_free_blocks();
    const uint8_t fit = allocation_strategy & 0x03;
    const bool upper_alone = allocation_strategy & 0x40, upper_first = allocation_strategy & 0x80;
    std::vector<memory_block> reached;
    for (const memory_block& b : memory_chain())
        if (upper_memory_linked || !in_upper_memory(b.header)) reached.push_back(b);
    uint16_t largest = 0;
    const memory_block* chosen = nullptr;
    for (bool upper_pass : {true, false}) {
        if (!upper_pass && upper_alone) break;
        for (const memory_block& b : reached) {
            if (b.owner || ((upper_alone || upper_first) && in_upper_memory(b.header) != upper_pass)) continue;
            largest = std::max(largest, b.paragraphs);
            if (b.paragraphs < r.bx) continue;
            if (!chosen || fit == 2 || (fit == 1 && b.paragraphs < chosen->paragraphs)) chosen = &b;
            if (fit == 0) break;
        }
        if (chosen || !(upper_alone || upper_first)) break;
    }
    if (!chosen) {
        r.carry = true;
        r.ax = error_not_enough_memory;
        r.bx = largest;
        return;
    }
    const uint16_t segment = fit == 2 ? uint16_t(chosen->header + 1 + chosen->paragraphs - r.bx) : uint16_t(chosen->header + 1);
    give_memory(segment, r.bx, process);
    r.carry = false;
    r.ax = segment;
}

void pc_model::free_process_memory(uint16_t owner) {
    for (const memory_block& b : memory_chain())
        if (b.owner == owner) write16(linear(b.header, 1), 0);
}

// 48h, 49h, 52h, 58h: taking and freeing a block, the list of lists, the
// allocation strategy and the upper memory's link; DOS 5 links upper
// memory only where there is some.
void pc_model::memory_service(pc_registers& r) {
    ++dos_calls[r.ah()];
    constexpr uint16_t error_blocks_destroyed = 7, error_invalid_block = 9;
    switch (r.ah()) {
    case 0x48:
        if (!first_memory_block) break;
        allocate(r);
        return;
    case 0x49: {
        const uint32_t at = linear(uint16_t(r.es - 1), 0);
        if (!first_memory_block || (read8(at) != 'M' && read8(at) != 'Z')) {
            r.carry = true;
            r.ax = error_invalid_block;
            return;
        }
        write16(at + 1, 0);
        r.carry = false;
        return;
    }
    case 0x52:
        // As DOS gives it, with room below the offset for the word there.
        r.es = uint16_t((list_of_lists >> 4) - 0x10);
        r.bx = uint16_t(list_of_lists - (uint32_t(r.es) << 4));
        return;
    case 0x58:
        if (dos_major_version >= 3 && r.al() == 0x00) {
            r.ax = allocation_strategy;
            r.carry = false;
            return;
        }
        if (dos_major_version >= 3 && r.al() == 0x01 && (r.bx & 0xFF3C) == 0 && (r.bx & 0x03) != 0x03 &&
            (r.bx & 0xC0) != 0xC0 && (dos_major_version >= 5 || (r.bx & 0xC0) == 0)) {
            allocation_strategy = r.bx;
            r.carry = false;
            return;
        }
        if (dos_major_version >= 5 && r.al() == 0x02) {
            r.set_al(upper_memory_linked);
            r.carry = false;
            return;
        }
        if (dos_major_version >= 5 && r.al() == 0x03 && upper_memory_start && r.bx <= 1) {
            // A chain that no longer reaches conventional memory's last block
            // is DOS's "memory control blocks destroyed".
            const uint16_t last = last_conventional_block();
            if (!last) {
                r.carry = true;
                r.ax = error_blocks_destroyed;
                return;
            }
            upper_memory_linked = r.bx;
            write8(linear(last, 0), upper_memory_linked ? 'M' : 'Z');
            r.carry = false;
            return;
        }
        break;
    }
    r.carry = true;
    r.ax = error_invalid_function;
}

pc_model::file_result pc_model::device_information(uint16_t handle) {
    ++dos_calls[0x44];
    file_result result;
    if (fault_strikes(file_call::device_query, result)) return result;
    pc_file_table::file_entry* open = open_file_entry(open_files(), handle, result);
    if (!open) return result;
    constexpr uint16_t is_device = 0x0080, not_written = 0x0040, drive_c = 2;
    result.dx = open->device ? is_device : not_written | drive_c;
    result.ax = result.dx;
    return result;
}

const pc_driver_device* pc_model::driver_device_named(const std::string& dos_path) const {
    std::string name = dos_path.substr(dos_path.find_last_of("\\/:") + 1);
    name = name.substr(0, name.find('.'));
    for (const auto& device : driver_devices)
        if (lower(device.name) == lower(name)) return &device;
    return nullptr;
}

void pc_model::dos_service(pc_registers& r) {
    auto apply = [&](const file_result& f) {
        r.carry = f.carry;
        r.ax = f.ax;
        return f;
    };
    switch (r.ah()) {
    case 0x1A:
        ++dos_calls[0x1A];
        dta_segment = r.ds;
        dta_offset = r.dx;
        break;
    case 0x25:
        ++dos_calls[0x25];
        set_vector(r.al(), r.ds, r.dx);
        break;
    case 0x2F:
        ++dos_calls[0x2F];
        r.es = dta_segment;
        r.bx = dta_offset;
        break;
    case 0x30:
        ++dos_calls[0x30];
        r.ax = dos_major_version;  // minor version 0
        break;
    case 0x31:
        ++dos_calls[0x31];
        if (process && first_memory_block) resize_block(uint16_t(process - 1), r.dx);
        kept_resident = true;
        exit_status = r.al();
        paragraphs_kept = r.dx;
        break;
    case 0x34:
        ++dos_calls[0x34];
        r.es = indos_segment;
        r.bx = indos_offset;
        break;
    case 0x35:
        ++dos_calls[0x35];
        r.es = vector_segment(r.al());
        r.bx = vector_offset(r.al());
        break;
    case 0x3D:
        apply(open_file(read_string(r.ds, r.dx), r.al()));
        break;
    case 0x3E:
        apply(close_file(r.bx));
        break;
    case 0x3F: {
        // The buffer lies in emulated memory; a read never wraps the segment.
        uint32_t at = linear(r.ds, r.dx);
        uint16_t count = uint16_t(std::min<uint32_t>(r.cx, 0x10000u - r.dx));
        apply(read_file(r.bx, &memory[at % memory_size], count));
        break;
    }
    case 0x42: {
        file_result f = apply(move_file_pointer(r.bx, r.al(), int32_t(uint32_t(r.cx) << 16 | r.dx)));
        if (!f.carry) r.dx = f.dx;
        break;
    }
    case 0x48:
    case 0x49:
    case 0x52:
    case 0x58:
        memory_service(r);
        break;
    case 0x44:
        if (r.al() == 0x00) {
            file_result f = apply(device_information(r.bx));
            if (!f.carry) r.dx = f.dx;
            break;
        }
        ++dos_calls[0x44];
        r.carry = true;
        r.ax = error_invalid_function;
        break;
    case 0x4C:
        ++dos_calls[0x4C];
        if (process) free_process_memory(process);
        exited = true;
        exit_status = r.al();
        break;
    default:
        ++dos_calls[r.ah()];
        r.carry = true;
        r.ax = error_invalid_function;
        break;
    }
}
