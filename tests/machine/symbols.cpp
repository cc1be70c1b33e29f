// A reader of the symbol table of a 32-bit little-endian ELF file.
#include "tests/machine/symbols.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint32_t section_symbol_table = 2;  // SHT_SYMTAB
constexpr uint32_t section_allocated = 2;     // SHF_ALLOC

// Bytes are joined by hand, low byte first, so the result doesn't depend on the host's byte order:
// 34 12 00 00 gives 0x1234. The top byte is widened before its shift, which keeps a value of 0x80
// or more out of an int's sign bit.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) throw std::runtime_error("ELF file cut short");
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("ELF file cut short");
    return uint16_t(b[at] | b[at + 1] << 8);
}

}  // namespace

// Looks up without inserting, so a misspelt name throws instead of reading as address 0. Only the
// low 16 bits are returned.
uint16_t symbol_table::operator[](const std::string& name) const {
    auto it = addresses.find(name);
    if (it == addresses.end()) throw std::out_of_range("no symbol " + name + " in TOPICPOP.COM");
    return uint16_t(it->second);
}

symbol_table read_symbols(const std::string& elf_path) {
    std::ifstream in(elf_path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // 52 bytes is the size of the ELF32 header. A file that can't be opened leaves the vector
    // empty and is refused here too.
    if (b.size() < 52 || std::memcmp(b.data(), "\x7F" "ELF\x01\x01", 6) != 0)
        throw std::runtime_error(elf_path + " is no 32-bit little-endian ELF file");
    const uint32_t section_headers = u32(b, 0x20);
    const uint16_t entry_size = u16(b, 0x2E), sections = u16(b, 0x30);
    symbol_table table;
    const size_t names_header = section_headers + size_t(u16(b, 0x32)) * entry_size;
    for (uint16_t i = 0; i < sections; ++i) {
        const size_t header = section_headers + size_t(i) * entry_size;
        // Only sections that take up memory and aren't empty are recorded; debug data and the
        // symbol table itself are passed over.
        if ((u32(b, header + 8) & section_allocated) && u32(b, header + 0x14) != 0) {
            const uint32_t name_at = u32(b, names_header + 0x10) + u32(b, header);
            if (name_at >= b.size()) throw std::runtime_error("ELF file cut short");
            table.sections.push_back({reinterpret_cast<const char*>(&b[name_at]), u32(b, header + 0x0C),
                                      u32(b, header + 0x14)});
        }
        if (u32(b, header + 4) != section_symbol_table) continue;
        const uint32_t symbols = u32(b, header + 0x10), size = u32(b, header + 0x14);
        // The symbol table's link field holds the index of the section with its names.
        const size_t strings_header = section_headers + size_t(u32(b, header + 0x18)) * entry_size;
        const uint32_t strings = u32(b, strings_header + 0x10);
        // Entries are 16 bytes each: a size of 48 visits offsets 16 and 32.
        for (uint32_t s = 16; s + 16 <= size; s += 16) {  // entry 0 is the null symbol
            const uint32_t name_at = strings + u32(b, symbols + s);
            if (name_at >= b.size() || b[name_at] == 0) continue;
            std::string name(reinterpret_cast<const char*>(&b[name_at]));
            const uint32_t value = u32(b, symbols + s + 4);
            table.addresses[name] = value;
            int status = 0;
            char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
            // The readable name is a second key for the same address. emplace keeps an entry
            // already there, so the first of several symbols that demangle alike wins, while a
            // repeated raw name takes the last value.
            if (status == 0 && readable) table.addresses.emplace(readable, value);
            // __cxa_demangle allocates with malloc; on failure this frees null, which does
            // nothing.
            std::free(readable);
        }
    }
    if (table.addresses.empty()) throw std::runtime_error(elf_path + " has no symbols");
    return table;
}

// The file is read on the first call only, and later calls share that table.
const symbol_table& topicpop_symbols() {
    static const symbol_table table = read_symbols(TOPICPOP_ELF_PATH);
    return table;
}
