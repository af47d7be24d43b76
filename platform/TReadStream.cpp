#include "platform/TReadStream.h"

bool TReadStream::Open(const std::string& path) {
    Close();
    File = std::fopen(path.c_str(), "rb");
    Failed = File == nullptr;
    return File != nullptr;
}

bool TReadStream::ReadRaw(void* into, size_t count) {
    if (Failed || !File) return false;
    if (std::fread(into, 1, count, File) != count) Failed = true;
    return !Failed;
}

bool TReadStream::ReadInt(int32_t& value) {
    unsigned char bytes[4];
    if (!ReadRaw(bytes, sizeof bytes)) return false;
    const uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
    value = static_cast<int32_t>(bits);
    return true;
}

bool TReadStream::ReadByte(uint8_t& value) {
    return ReadRaw(&value, 1);
}

bool TReadStream::ReadBytes(size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    if (count == 0) return !Failed && File;
    if (Failed || !File) {
        bytes.clear();
        return false;
    }
    const size_t got = std::fread(bytes.data(), 1, count, File);
    bytes.resize(got);
    if (got != count) Failed = true;
    return !Failed;
}

void TReadStream::Close() {
    if (File) std::fclose(File);
    File = nullptr;
    Failed = true;
}
