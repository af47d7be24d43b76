/*
 * Maps each byte of a name to one character and back, through UTF-8.
 */
#include "server/exchange/Latin1.h"

#include "platform/Utf8.h"

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string text;
    // Without the cast, a signed char holding 0xE9 would widen to 0xFFFFFFE9.
    for (char byte : bytes) AppendUtf8(text, char32_t(static_cast<unsigned char>(byte)));
    return text;
}

std::string Utf8ToLatin1(const std::string& text) {
    std::string bytes;
    for (char32_t character : DecodeUtf8(text)) bytes.push_back(char(character & 0xFF));
    return bytes;
}
