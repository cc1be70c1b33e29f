// The PC model's keyboard interrupt: scan codes of set 1 into the shift state
// and key words, kept in the BIOS data as the AT BIOS keeps them, for the keys
// tests use.
#include "pc_model.h"

namespace {

constexpr uint8_t right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08;
constexpr uint8_t num_lock = 0x20, caps_lock = 0x40;
constexpr uint8_t left_ctrl_held = 0x01, left_alt_held = 0x02;    // in 40:18h
constexpr uint8_t right_ctrl_held = 0x04, right_alt_held = 0x08;  // in 40:96h

// Key words by make code: plain, with Shift, with Ctrl, with Alt; 0 where
// the BIOS stores nothing.
struct key_words {
    uint16_t plain, shifted, control, alternate;
};

key_words printable(uint8_t scan, char plain, char shifted, uint8_t control = 0) {
    return {uint16_t(scan << 8 | uint8_t(plain)), uint16_t(scan << 8 | uint8_t(shifted)),
            uint16_t(control ? (scan << 8 | control) : 0), 0};
}

key_words words_for(uint8_t scan) {
    static const char row_digits[] = "1234567890-=";
    static const char row_shifted[] = "!@#$%^&*()_+";
    static const char letters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (scan == 0x01) return {0x011B, 0x011B, 0x011B, 0x0100};
    if (scan >= 0x02 && scan <= 0x0D) {
        int i = scan - 0x02;
        key_words k = printable(scan, row_digits[i], row_shifted[i]);
        if (scan == 0x03) k.control = 0x0300;
        if (scan == 0x07) k.control = 0x071E;
        if (scan == 0x0C) k.control = 0x0C1F;
        k.alternate = uint16_t((0x78 + i) << 8);
        return k;
    }
    if (scan >= 0x10 && scan <= 0x32 && letters[scan - 0x10]) {
        char c = letters[scan - 0x10];
        return {uint16_t(scan << 8 | uint8_t(c)), uint16_t(scan << 8 | uint8_t(c - 32)),
                uint16_t(scan << 8 | uint8_t(c - 96)), uint16_t(scan << 8)};
    }
    if (scan >= 0x3B && scan <= 0x44) {
        int i = scan - 0x3B;
        return {uint16_t(scan << 8), uint16_t((0x54 + i) << 8), uint16_t((0x5E + i) << 8),
                uint16_t((0x68 + i) << 8)};
    }
    switch (scan) {
    case 0x0E: return {0x0E08, 0x0E08, 0x0E7F, 0x0E00};
    case 0x0F: return {0x0F09, 0x0F00, 0x9400, 0xA500};
    case 0x1A: return printable(scan, '[', '{', 0x1B);
    case 0x1B: return printable(scan, ']', '}', 0x1D);
    case 0x1C: return {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00};
    case 0x27: return printable(scan, ';', ':');
    case 0x28: return printable(scan, '\'', '"');
    case 0x29: return printable(scan, '`', '~');
    case 0x2B: return printable(scan, '\\', '|', 0x1C);
    case 0x33: return printable(scan, ',', '<');
    case 0x34: return printable(scan, '.', '>');
    case 0x35: return printable(scan, '/', '?');
    case 0x39: return {0x3920, 0x3920, 0x3920, 0x3920};
    case 0x47: return {0x4700, 0x4737, 0x7700, 0};
    case 0x48: return {0x4800, 0x4838, 0x8D00, 0};
    case 0x49: return {0x4900, 0x4939, 0x8400, 0};
    case 0x4B: return {0x4B00, 0x4B34, 0x7300, 0};
    case 0x4D: return {0x4D00, 0x4D36, 0x7400, 0};
    case 0x4F: return {0x4F00, 0x4F31, 0x7500, 0};
    case 0x50: return {0x5000, 0x5032, 0x9100, 0};
    case 0x51: return {0x5100, 0x5133, 0x7600, 0};
    case 0x52: return {0x5200, 0x5230, 0x9200, 0};
    case 0x53: return {0x5300, 0x532E, 0x9300, 0};
    default: return {0, 0, 0, 0};
    }
}

bool is_keypad(uint8_t scan) { return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E; }

// The key word of a make code under the shift state, 0 for none.
uint16_t key_word(uint8_t scan, bool extended, uint8_t shift_flags) {
    key_words k = words_for(scan);
    bool shifted = shift_flags & (left_shift | right_shift);
    if (is_keypad(scan) && !extended && (shift_flags & num_lock)) shifted = !shifted;
    if (is_keypad(scan) && extended) shifted = false;  // grey keys give no digits
    uint16_t word = k.plain;
    if (shift_flags & alt)
        word = k.alternate;
    else if (shift_flags & ctrl)
        word = k.control;
    else if (shifted)
        word = k.shifted;
    if (!(shift_flags & (alt | ctrl)) && (shift_flags & caps_lock)) {
        uint8_t c = word & 0xFF;
        if (c >= 'a' && c <= 'z') word = uint16_t((word & 0xFF00) | (c - 32));
        else if (c >= 'A' && c <= 'Z') word = uint16_t((word & 0xFF00) | (c + 32));
    }
    return word;
}

}  // namespace

bool pc_model::keyboard_scan_code(uint8_t code) {
    uint8_t flags = read8(bda_keyboard_flags);
    if (code == 0xE0) {
        write8(bda_keyboard_flags, flags | last_byte_was_e0);
        return false;
    }
    // Whatever follows E0h, a release too, is taken for a grey key's.
    const bool extended = flags & last_byte_was_e0;
    flags &= uint8_t(~last_byte_was_e0);
    uint8_t shift_flags = read8(bda_shift_state), left_keys = read8(bda_left_shift_keys);
    const bool release = code & 0x80;
    const uint8_t scan = code & 0x7F;
    // Ctrl and Alt: the left key in 40:18h, the right one (behind E0h) in
    // 40:96h, the shift state's bit while either is held.
    auto hold = [&](uint8_t& keys, uint8_t key_bit) {
        if (release)
            keys &= uint8_t(~key_bit);
        else
            keys |= key_bit;
    };
    switch (scan) {
    case 0x2A:  // E0 2A and E0 36 are the grey keys' fake shifts
        if (!extended) hold(shift_flags, left_shift);
        break;
    case 0x36:
        if (!extended) hold(shift_flags, right_shift);
        break;
    case 0x1D:
    case 0x38: {
        const bool is_ctrl = scan == 0x1D;
        const uint8_t left_bit = is_ctrl ? left_ctrl_held : left_alt_held;
        const uint8_t right_bit = is_ctrl ? right_ctrl_held : right_alt_held;
        const uint8_t state_bit = is_ctrl ? ctrl : alt;
        if (extended)
            hold(flags, right_bit);
        else
            hold(left_keys, left_bit);
        const bool held = (flags & right_bit) || (left_keys & left_bit);
        shift_flags = uint8_t(held ? shift_flags | state_bit : shift_flags & ~state_bit);
        break;
    }
    default:
        if (release) break;
        if (scan == 0x46 && extended && (shift_flags & ctrl)) {
            key_buffer.assign(1, 0x0000);
            write8(bda_break_flag, read8(bda_break_flag) | break_flag_set);
            write8(bda_keyboard_flags, flags);
            return true;
        }
        if (scan == 0x3A) { shift_flags ^= caps_lock; break; }
        if (scan == 0x45) { shift_flags ^= num_lock; break; }
        if (uint16_t word = key_word(scan, extended, shift_flags)) type_key(word);
        break;
    }
    write8(bda_keyboard_flags, flags);
    write8(bda_shift_state, shift_flags);
    write8(bda_left_shift_keys, left_keys);
    return false;
}
