// What a tool prints on its standard output, every write checked.
#include "tools/common/standard_output.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace {

constexpr int status_unwritten = 1;

// Of its own, not inside the stream's object, so that the sanitizers see a
// write past its end.
std::array<char, 65536> buffer;

class checked_output : public std::streambuf {
public:
    checked_output() { setp(buffer.data(), buffer.data() + buffer.size() - 1); }
    // errno of the first write that failed, or took_nothing.
    int failure = 0;
    static constexpr int took_nothing = -1;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return drain() ? traits_type::not_eof(c) : traits_type::eof();
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // What is lost after a failure stays lost: the status says so.
    bool drain() {
        const char* next = pbase();
        while (failure == 0 && next < pptr()) {
            ssize_t n = ::write(STDOUT_FILENO, next, size_t(pptr() - next));
            // A write that takes nothing would take nothing again.
            if (n > 0) next += n;
            else if (n == 0) failure = took_nothing;
            else if (errno != EINTR) failure = errno;
        }
        setp(buffer.data(), buffer.data() + buffer.size() - 1);
        return failure == 0;
    }
};

checked_output output;
std::streambuf* standard_buffer = nullptr;

}  // namespace

void watch_standard_output() {
    if (!standard_buffer) standard_buffer = std::cout.rdbuf(&output);
}

int standard_output_status(int status, std::string_view tool) {
    std::cout.flush();
    bool failed = !std::cout || output.failure != 0;
    // The stream's own end flushes std::cout after this buffer has gone.
    if (standard_buffer) std::cout.rdbuf(standard_buffer), standard_buffer = nullptr;
    if (!failed) return status;
    std::cerr << tool << ": cannot write the standard output";
    if (output.failure == checked_output::took_nothing) std::cerr << ": it takes no bytes";
    else if (output.failure) std::cerr << ": " << std::strerror(output.failure);
    std::cerr << '\n';
    return status == 0 ? status_unwritten : status;
}
