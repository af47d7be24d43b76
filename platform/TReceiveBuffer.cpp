#include "platform/TReceiveBuffer.h"

#include "platform/Utf8.h"

void TReceiveBuffer::Append(const char* bytes, size_t count) {
    Bytes.append(bytes, count);
}

int TReceiveBuffer::Eof() const {
    return Next >= Bytes.size() ? 1 : 0;
}

std::string TReceiveBuffer::ReadLine() {
    std::string line;
    while (Next < Bytes.size()) {
        const auto byte = static_cast<unsigned char>(Bytes[Next++]);
        if (byte == '\n' || byte == '\0') break;
        if (byte == '\r') continue;
        AppendUtf8(line, char32_t(byte));
    }
    // Read bytes are let go at once only when all are read: a line taken from the front
    // costs no copy of the rest.
    if (Next >= Bytes.size()) {
        Bytes.clear();
        Next = 0;
    }
    return line;
}
