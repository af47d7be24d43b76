/*
 * Converts between bytes and Base64 text in either alphabet. Encoding cuts three bytes into four
 * 6-bit indexes into Letters; decoding maps letters back with Value and gives out a byte whenever
 * eight bits have gathered. Decoding is strict, and on false bytes may hold the part decoded so
 * far.
 */
#include "highscores/Base64.h"

#include <cstdint>

namespace {

const char* Letters(TBase64 alphabet) {
    return alphabet == TBase64::URL
               ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
               : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

int Value(char c, TBase64 alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    const bool url = alphabet == TBase64::URL;
    if (c == (url ? '-' : '+')) return 62;
    if (c == (url ? '_' : '/')) return 63;
    return -1;
}

} // namespace

std::string Base64Encode(std::string_view bytes, TBase64 alphabet) {
    const char* const letters = Letters(alphabet);
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // Through uint8_t first: where char is signed, a byte above 127 would otherwise set the
        // bits above its own.
        const uint32_t group = uint32_t(uint8_t(bytes[at])) << 16 |
                               uint32_t(uint8_t(bytes[at + 1])) << 8 | uint8_t(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) text += letters[(group >> shift) & 63];
    }
    const size_t rest = bytes.size() - at;
    if (rest > 0) {
        // One byte left, such as M (77), gives T and Q, then == in the standard alphabet.
        uint32_t group = uint32_t(uint8_t(bytes[at])) << 16;
        if (rest == 2) group |= uint32_t(uint8_t(bytes[at + 1])) << 8;
        text += letters[(group >> 18) & 63];
        text += letters[(group >> 12) & 63];
        if (rest == 2) text += letters[(group >> 6) & 63];
        if (alphabet == TBase64::STANDARD) text.append(3 - rest, '=');
    }
    return text;
}

bool Base64Decode(std::string_view text, TBase64 alphabet, std::string& bytes) {
    bytes.clear();
    if (alphabet == TBase64::STANDARD) {
        if (text.size() % 4 != 0) return false;
        size_t padding = 0;
        // At most two are taken off: of A=== one = stays and Value refuses it.
        while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
            ++padding;
        text.remove_suffix(padding);
    }
    // One letter alone carries 6 bits, less than a byte: no encoding ends so.
    if (text.size() % 4 == 1) return false;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = Value(c, alphabet);
        if (value < 0) return false;
        // Old bits may run off the top, as fewer than eight are still needed. TQ gives 19 * 64 +
        // 16 = 1232: the upper eight of its 12 bits are 77, the lower four zero.
        group = (group << 6) | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((group >> bits) & 0xff);
        }
    }
    // The bits past the last byte are zero in every encoding.
    return (group & ((1u << bits) - 1)) == 0;
}
