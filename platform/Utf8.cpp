/*
 * Converts between UTF-8 bytes and code points. Decoding rejects nothing: a byte that starts no
 * well-formed sequence becomes the character of its own value. Encoding sends each character
 * through AppendUtf8, so such a stray byte comes back out as two bytes.
 */
#include "platform/Utf8.h"

namespace {

// Length of the sequence a lead byte starts, or 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of characters below 0x80, so they lead
    // nothing.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = SequenceLength(lead);
        bool valid = length > 0 && at + size_t(length) <= text.size();
        // The mask keeps the lead's payload bits: for length 2 it is 0x1F, so 0xC3 gives 3, and a
        // following 0xA4 makes 0xE4.
        char32_t code = length == 1 ? lead : char32_t(lead & (0x7F >> length));
        for (int i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + size_t(i)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool outOfRange = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
        if (valid && !overlong && !outOfRange) {
            result.push_back(code);
            at += size_t(length);
        } else {
            // Only the lead is consumed, so the bytes after it are tried again as leads.
            result.push_back(lead);
            at += 1;
        }
    }
    return result;
}

void AppendUtf8(std::string& text, char32_t character) {
    if (character < 0x80) {
        text.push_back(char(character));
    } else if (character < 0x800) {
        text.push_back(char(0xC0 | (character >> 6)));
        text.push_back(char(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        // 0x20AC becomes 0xE2 0x82 0xAC.
        text.push_back(char(0xE0 | (character >> 12)));
        text.push_back(char(0x80 | ((character >> 6) & 0x3F)));
        text.push_back(char(0x80 | (character & 0x3F)));
    } else {
        text.push_back(char(0xF0 | ((character >> 18) & 0x07)));
        text.push_back(char(0x80 | ((character >> 12) & 0x3F)));
        text.push_back(char(0x80 | ((character >> 6) & 0x3F)));
        text.push_back(char(0x80 | (character & 0x3F)));
    }
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string result;
    // A lower bound: characters from 0x80 up take two to four bytes.
    result.reserve(text.size());
    for (char32_t character : text) AppendUtf8(result, character);
    return result;
}
