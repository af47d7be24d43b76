/*
 * Builds the text piece by piece, testing the limit before a piece goes in, so an escape is kept
 * whole or left out.
 */
#include "server/log/LogText.h"

#include <cstdio>

std::string LogText(std::string_view value) {
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        const auto byte = static_cast<unsigned char>(value[at]);
        std::string piece(1, char(byte));
        if (byte < 0x20 || byte == 0x7f) {
            // Four characters, as in \x0a, and the closing null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            piece = escaped;
        } else if (byte == '\\') {
            piece = "\\\\";
        }
        if (text.size() + piece.size() > LOG_VALUE_MAX_BYTES) {
            return text + "...(" + std::to_string(value.size()) + " bytes)";
        }
        text += piece;
    }
    return text;
}
