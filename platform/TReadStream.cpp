#include "platform/TReadStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes asked of the system at a time: a record is read field by field, never one call each.
constexpr size_t READ_SIZE = 64 * 1024;

} // namespace

bool TReadStream::Open(const std::string& path) {
    Close();
    // Not waiting for a writer: a pipe must not hold up the opening before it is turned down.
    Handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Handle < 0) return false;
    struct stat info;
    if (fstat(Handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    Failed = false;
    return true;
}

bool TReadStream::Fill() {
    Buffer.resize(READ_SIZE);
    for (;;) {
        const ssize_t got = read(Handle, Buffer.data(), Buffer.size());
        if (got < 0 && errno == EINTR) continue;
        Buffer.resize(got > 0 ? size_t(got) : 0);
        Next = 0;
        return got > 0;
    }
}

bool TReadStream::ReadRaw(void* into, size_t count) {
    auto* out = static_cast<char*>(into);
    while (!Failed && count > 0) {
        if (Next == Buffer.size() && !Fill()) {
            Failed = true;
            break;
        }
        const size_t part = std::min(count, Buffer.size() - Next);
        std::memcpy(out, Buffer.data() + Next, part);
        Next += part;
        out += part;
        count -= part;
    }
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
    bytes.clear();
    // Taken from the buffer as it comes: a count the file cannot hold costs no memory.
    while (!Failed && bytes.size() < count) {
        if (Next == Buffer.size() && !Fill()) {
            Failed = true;
            break;
        }
        const size_t part = std::min(count - bytes.size(), Buffer.size() - Next);
        bytes.append(Buffer.data() + Next, part);
        Next += part;
    }
    return !Failed;
}

void TReadStream::Close() {
    if (Handle >= 0) close(Handle);
    Handle = -1;
    Failed = true;
    Buffer.clear();
    Next = 0;
}
