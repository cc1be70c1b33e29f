// The few C library routines that compiled code calls on its own or that the
// program uses; string moves run forward, as the direction flag is clear.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    void* d = destination;
    // The move advances both pointers and counts down to 0, so d is a copy that leaves destination
    // intact for the return.
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
    auto* d = static_cast<uint8_t*>(destination);
    auto* s = static_cast<const uint8_t*>(source);
    // A forward copy is right unless destination starts inside the source, past its first byte.
    // With d at s + 2 and count 5 it would overwrite s[2] to s[4] before reading them, so that
    // case runs from the last byte down.
    if (d <= s || d >= s + count) return memcpy(destination, source, count);
    while (count--) d[count] = s[count];
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    void* d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
    auto* p = static_cast<const uint8_t*>(a);
    auto* q = static_cast<const uint8_t*>(b);
    for (; count; --count, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}

size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

char* strcpy(char* destination, const char* source) {
    char* d = destination;
    while ((*d++ = *source++)) {
    }
    return destination;
}

int strcmp(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    // Taken as unsigned, so 0x80 sorts after 0x7F; a string that ends first gives its NUL here and
    // sorts lower.
    return uint8_t(*a) - uint8_t(*b);
}

int strncmp(const char* a, const char* b, size_t count) {
    for (; count; --count, ++a, ++b) {
        if (*a != *b) return uint8_t(*a) - uint8_t(*b);
        // Both strings end here, so nothing behind the NUL is read.
        if (!*a) return 0;
    }
    return 0;
}

}  // extern "C"
