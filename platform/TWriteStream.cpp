#include "platform/TWriteStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// A chain of links longer than this is taken for a loop, as the system takes it.
constexpr int MAX_LINKS = 40;
constexpr size_t MAX_LINK_TEXT = 4096;

// The file that path names once every link on the way is followed: a link's text is read
// from the directory that holds the link. A link to nothing gives the name it points to, where
// the file is then made. False for a loop or a path that cannot be looked at.
bool FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        char text[MAX_LINK_TEXT];
        const ssize_t length = readlink(target.c_str(), text, sizeof text);
        if (length <= 0 || size_t(length) >= sizeof text) return false;
        const std::string link(text, size_t(length));
        if (link[0] == '/') {
            target = link;
        } else {
            const std::string directory = DirectoryOf(target);
            target = (directory == "/" ? "" : directory) + "/" + link;
        }
    }
    return false;
}

// Whether this process may write the existing file: opened and closed again, with nothing
// written, so the system itself answers, the superuser's rights and read-only mounts included.
bool CanOpenForWriting(const std::string& path) {
    const int handle =
        open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) return false;
    close(handle);
    return true;
}

// Temporary files are named "<target>.tmp.<process id>.<attempt>": whose they are shows in
// the name, so one that outlived its process can be told from one still being written.
std::string TemporaryPrefix(const std::string& target) {
    return target + ".tmp.";
}

// The temporary files this process is writing (device and inode), so that a second stream
// of the same process never takes one of them for a leftover. Open holds the lock from
// clearing up until its own file is listed.
using TFileId = std::pair<dev_t, ino_t>;
std::mutex InFlightLock;
std::set<TFileId> InFlightFiles;

TFileId IdOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// The process id in a temporary file's name after its prefix: digits, a dot, digits. 0 when
// the name is not one of ours.
pid_t OwnerOf(const std::string& suffix) {
    const size_t dot = suffix.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == suffix.size() || dot > 9) return 0;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (i != dot && (suffix[i] < '0' || suffix[i] > '9')) return 0;
    }
    return pid_t(std::strtol(suffix.substr(0, dot).c_str(), nullptr, 10));
}

// Removes the temporary files beside target that a kill or a crash left behind: those of
// processes that no longer exist, and those of this process's id that it is not writing
// (left by an earlier process that had the same id). A file of a process that still runs is
// left alone, however old: another copy of the game may be saving right now. So at most one
// file per running process and the one being written survive a save.
void RemoveLeftovers(const std::string& target) {
    const std::string directory = DirectoryOf(target);
    const std::string prefix = TemporaryPrefix(target.substr(target.rfind('/') + 1));
    DIR* listing = opendir(directory.c_str());
    if (!listing) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const pid_t owner = OwnerOf(name.substr(prefix.size()));
        if (owner <= 0) continue;
        const std::string path = directory + "/" + name;
        bool gone = false;
        if (owner != self) {
            gone = kill(owner, 0) != 0 && errno == ESRCH;
        } else {
            struct stat info;
            gone = lstat(path.c_str(), &info) == 0 && InFlightFiles.count(IdOf(info)) == 0;
        }
        if (gone) unlink(path.c_str());
    }
    closedir(listing);
}

} // namespace

bool TWriteStream::Open(const std::string& path) {
    Discard();
    // Through a link the file it names is replaced, so the link stays and the list it points
    // to goes on being kept.
    if (!FollowLinks(path, TargetPath)) return false;
    struct stat old;
    const bool exists = lstat(TargetPath.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    // The rename would replace a file the player may not write, or a device or pipe kept in
    // its place on purpose; such a file keeps what it has.
    if (exists && (!S_ISREG(old.st_mode) || !CanOpenForWriting(TargetPath))) return false;
    const std::lock_guard<std::mutex> lock(InFlightLock);
    RemoveLeftovers(TargetPath);
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100 && Handle < 0; ++tries) {
        TemporaryPath = TemporaryPrefix(TargetPath) + std::to_string(getpid()) + "." +
                        std::to_string(attempt++);
        Handle = open(TemporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle < 0 && errno != EEXIST) break;
    }
    if (Handle < 0) {
        TemporaryPath.clear();
        return false;
    }
    struct stat created;
    if (fstat(Handle, &created) == 0) {
        TemporaryDevice = uint64_t(created.st_dev);
        TemporaryInode = uint64_t(created.st_ino);
        Listed = InFlightFiles.insert(IdOf(created)).second;
    }
    // The replacement keeps the permissions and, as far as the system allows, the owner the
    // player gave the old file: a save by another user must not lock its owner out.
    if (exists) {
        if (fchown(Handle, old.st_uid, old.st_gid) != 0) {
            // Only the superuser may give a file away; the file is then the saver's own.
        }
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
    Unlist();
    TemporaryPath.clear();
    SyncDirectoryOf(TargetPath);
    Failed = true; // committed: the stream is finished
    return true;
}

void TWriteStream::Discard() {
    if (Handle >= 0) close(Handle);
    Handle = -1;
    if (!TemporaryPath.empty()) unlink(TemporaryPath.c_str());
    Unlist();
    TemporaryPath.clear();
    Pending.clear();
    Failed = true;
}

void TWriteStream::Unlist() {
    if (!Listed) return;
    const std::lock_guard<std::mutex> lock(InFlightLock);
    InFlightFiles.erase({dev_t(TemporaryDevice), ino_t(TemporaryInode)});
    Listed = false;
}
