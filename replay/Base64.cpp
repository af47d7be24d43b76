/*
 * Turns bytes into text three at a time, as four characters of six bits each, and back. Both
 * directions rest on the one ALPHABET, the decoder through its inverse table. The decoder gives up
 * at the first deviation and returns no partial bytes.
 */
#include "replay/Base64.h"

#include <array>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::array<int, 256> Values() {
    std::array<int, 256> values{};
    // -1 marks a character outside the alphabet; '=' is one too, so misplaced padding is refused.
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[size_t(uint8_t(ALPHABET[i]))] = i;
    return values;
}

} // namespace

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        // Missing bytes count as zero: a lone 0x4D makes 0x4D0000, indices 19 and 16, hence
        // "TQ==".
        const uint32_t group = uint32_t(bytes[at]) << 16 |
                               (left > 1 ? uint32_t(bytes[at + 1]) << 8 : 0u) |
                               (left > 2 ? uint32_t(bytes[at + 2]) : 0u);
        text += ALPHABET[(group >> 18) & 63u];
        text += ALPHABET[(group >> 12) & 63u];
        text += left > 1 ? ALPHABET[(group >> 6) & 63u] : '=';
        text += left > 2 ? ALPHABET[group & 63u] : '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text) {
    static const std::array<int, 256> values = Values();
    // Empty text passes and decodes to no bytes, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        const size_t padding = last ? (text[at + 3] == '=' ? (text[at + 2] == '=' ? 2 : 1) : 0) : 0;
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i) {
            // Padded places add zero bits, so the group stays 24 bits wide: "TR==" makes 0x4D1000,
            // refused below for its low 16 bits.
            const int value = i >= 4 - padding ? 0 : values[size_t(uint8_t(text[at + i]))];
            if (value < 0) return std::nullopt;
            group = group << 6 | uint32_t(value);
        }
        // The bits a padded group leaves over must be zero: one spelling per recording.
        if ((padding == 1 && (group & 0xFFu) != 0) || (padding == 2 && (group & 0xFFFFu) != 0)) {
            return std::nullopt;
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(uint8_t(group));
    }
    return bytes;
}
