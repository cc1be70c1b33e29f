// Addresses of TOPICPOP.COM's symbols and sections, read from the ELF image
// it is made from: offsets in the program's one segment (the resident image
// from 5Ch up).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A section that takes memory when the program runs, at its run address.
struct image_section {
    std::string name;
    uint32_t address;
    uint32_t size;
};

struct symbol_table {
    // By linker name, and for C++ functions also by demangled name ("browse_help()").
    std::map<std::string, uint32_t> addresses;
    std::vector<image_section> sections;

    // The symbol's offset; throws for an unknown name, so a renamed symbol
    // fails the test that needs it loudly.
    uint16_t operator[](const std::string& name) const;
};

symbol_table read_symbols(const std::string& elf_path);
const symbol_table& topicpop_symbols();
