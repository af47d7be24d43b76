#include "platform/TWriteStream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes gathered before they are handed to the system in one write.
constexpr size_t FLUSH_SIZE = 64 * 1024;

bool WriteAll(int handle, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(handle, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

// The directory that holds path, so that the rename itself can be made durable.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename is durable only once the directory that records it is on the disk. Failing here
// changes nothing: the new content is in place either way.
void SyncDirectoryOf(const std::string& path) {
    const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    fsync(directory);
    close(directory);
}

} // namespace

bool TWriteStream::Open(const std::string& path) {
    Discard();
    TargetPath = path;
    // A name of its own for every attempt: two copies of the game saving at once must not
    // write into one temporary file. A temporary file survives only a crash during the
    // write itself, and then the target is still whole.
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100 && Handle < 0; ++tries) {
        TemporaryPath = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(attempt++);
        Handle = open(TemporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle < 0 && errno != EEXIST) break;
    }
    if (Handle < 0) {
        TemporaryPath.clear();
        return false;
    }
    // The replacement keeps the permissions the player gave the old file.
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        fchmod(Handle, old.st_mode & 07777);
    }
    Failed = false;
    return true;
}

bool TWriteStream::Append(const void* bytes, size_t count) {
    if (Failed) return false;
    Pending.append(static_cast<const char*>(bytes), count);
    if (Pending.size() >= FLUSH_SIZE) return Flush();
    return true;
}

bool TWriteStream::Flush() {
    if (Failed) return false;
    if (!WriteAll(Handle, Pending.data(), Pending.size())) Failed = true;
    Pending.clear();
    return !Failed;
}

bool TWriteStream::WriteInt(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return Append(bytes, sizeof bytes);
}

bool TWriteStream::WriteByte(uint8_t value) {
    return Append(&value, 1);
}

bool TWriteStream::WriteBytes(const std::string& bytes) {
    return Append(bytes.data(), bytes.size());
}

bool TWriteStream::Commit() {
    if (Failed || Handle < 0) {
        Discard();
        return false;
    }
    bool done = Flush() && fsync(Handle) == 0;
    // close can report a write that failed late (on a network file system, say).
    done = close(Handle) == 0 && done;
    Handle = -1;
    if (done) done = std::rename(TemporaryPath.c_str(), TargetPath.c_str()) == 0;
    if (!done) {
        Failed = true;
        Discard();
        return false;
    }
    TemporaryPath.clear();
    SyncDirectoryOf(TargetPath);
    Failed = true; // committed: the stream is finished
    return true;
}

void TWriteStream::Discard() {
    if (Handle >= 0) close(Handle);
    Handle = -1;
    if (!TemporaryPath.empty()) unlink(TemporaryPath.c_str());
    TemporaryPath.clear();
    Pending.clear();
    Failed = true;
}
