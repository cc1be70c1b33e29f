// Host names as the tools print them.
#include "tools/common/printable.h"

// Goes through the name byte by byte, so the bytes of UTF-8 letters pass unchanged.
std::string printable(const std::string& name) {
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below.
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        // High half first: 0x7F gives \x7f.
        default: shown += std::string("\\x") + digits[u >> 4] + digits[u & 15];
        }
    }
    return shown;
}
