// Reading the binaries that the build made for the machine.
#include "tests/machine/programs.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

// Images are read whole on first request and kept until exit, so callers may hold the references;
// a file that cannot be opened throws before anything is cached, and the next request tries again.
std::vector<uint8_t> read_binary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t>& topicpop_com() {
    static const std::vector<uint8_t> image = read_binary(TOPICPOP_COM_PATH);
    return image;
}

const std::vector<uint8_t>& program_image(small_program program) {
    // Indexed by the enumerator's value, so the order must match small_program: tick_counter is 4
    // and gives tick_counter.com.
    static const char* const names[] = {"computing",   "dos_prompt",   "register_check", "disk_calls",
                                        "tick_counter", "vector_chain", "critical_open", "steady_loop",
                                        "service_contract"};
    // Map nodes stay put, so references returned earlier survive later insertions.
    static std::map<small_program, std::vector<uint8_t>> images;
    auto it = images.find(program);
    if (it == images.end()) {
        std::string path = std::string(MACHINE_PROGRAM_DIR "/") + names[int(program)] + ".com";
        it = images.emplace(program, read_binary(path)).first;
    }
    return it->second;
}
