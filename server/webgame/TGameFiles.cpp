#include "server/webgame/TGameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/webgame/GameFileKind.h"
#include "server/webgame/Gzip.h"

namespace {

// Each kept file is in memory twice at most (as it is and gzipped); a build's files are a few
// MB. Anything far larger in the folder is a mistake, not something to hold.
constexpr int64_t LARGEST_FILE = 128 * 1024 * 1024;

class TDescriptor {
  public:
    explicit TDescriptor(int fd = -1) : Fd(fd) {}
    ~TDescriptor() {
        if (Fd >= 0) close(Fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor& operator=(TDescriptor&& other) noexcept {
        std::swap(Fd, other.Fd);
        return *this;
    }
    int Fd;
};

// One name below `folder`, never through a link; non-blocking, so that a FIFO someone left
// in the folder cannot hold the thread.
int OpenBelow(int folder, const std::string& name) {
    return openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

bool ReadAll(int fd, int64_t size, std::string& bytes) {
    bytes.resize(size_t(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
        if (n < 0) return false;
        if (n == 0) break; // cut short while we read: the next request reads it again
        got += size_t(n);
    }
    bytes.resize(got);
    return true;
}

std::string Hex(uint64_t value) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int at = 15; at >= 0; --at, value >>= 4) text[size_t(at)] = DIGITS[value & 15];
    return text;
}

// FNV-1a: a tag from the bytes themselves, so that servers behind one proxy agree on it and
// a build copied again unchanged keeps the browsers' copies.
std::string Tag(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return Hex(hash) + "-" + Hex(bytes.size());
}

std::shared_ptr<const TGameFile> Load(int fd, const struct stat& info, const std::string& name) {
    auto file = std::make_shared<TGameFile>();
    if (!ReadAll(fd, info.st_size, file->Bytes)) return nullptr;
    const TGameFileKind kind = GameFileKind(name);
    file->ContentType = kind.ContentType;
    const std::string tag = Tag(file->Bytes);
    file->ETag = "\"" + tag + "\"";
    if (kind.Compressible) {
        file->Gzipped = Gzip(file->Bytes);
        if (file->Gzipped.size() >= file->Bytes.size()) file->Gzipped.clear();
        file->GzippedETag = "\"" + tag + "-gz\"";
    }
    return file;
}

} // namespace

TGameFiles::TGameFiles(std::string folder) : Root(std::move(folder)) {}

bool TGameFiles::Check(std::string& error) const {
    const TDescriptor folder(open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd < 0) {
        error = "--web-game: cannot open the folder " + Root;
        return false;
    }
    const TDescriptor page(OpenBelow(folder.Fd, GAME_PAGE));
    struct stat info {};
    if (page.Fd < 0 || fstat(page.Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "--web-game: " + Root + " has no " + GAME_PAGE + " (a file, not a link)";
        return false;
    }
    return true;
}

TGameFiles::TFound TGameFiles::Find(const TGamePath& path, std::shared_ptr<const TGameFile>& file) {
    TDescriptor at(open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (at.Fd < 0) return TFound::Missing;
    struct stat info {};
    if (fstat(at.Fd, &info) != 0) return TFound::Missing;
    std::string key;
    for (const std::string& name : path.Names) {
        // Only a folder has names below it.
        if (!S_ISDIR(info.st_mode)) return TFound::Missing;
        TDescriptor next(OpenBelow(at.Fd, name));
        if (next.Fd < 0 || fstat(next.Fd, &info) != 0) return TFound::Missing;
        at = std::move(next);
        key += (key.empty() ? "" : "/") + name;
    }
    if (S_ISDIR(info.st_mode)) {
        if (!path.Folder) return TFound::Folder;
        TDescriptor page(OpenBelow(at.Fd, GAME_PAGE));
        if (page.Fd < 0 || fstat(page.Fd, &info) != 0) return TFound::Missing;
        at = std::move(page);
        key += (key.empty() ? "" : "/") + std::string(GAME_PAGE);
    } else if (path.Folder) {
        return TFound::Missing;
    }
    if (!S_ISREG(info.st_mode)) return TFound::Missing;
    if (info.st_size > LARGEST_FILE) return TFound::TooLarge;

    TKept now;
    now.Device = uint64_t(info.st_dev);
    now.Inode = uint64_t(info.st_ino);
    now.Size = int64_t(info.st_size);
    now.ChangedSeconds = int64_t(info.st_ctim.tv_sec);
    now.ChangedNanos = int64_t(info.st_ctim.tv_nsec);
    {
        const std::lock_guard<std::mutex> hold(Lock);
        const auto kept = Kept.find(key);
        if (kept != Kept.end() && kept->second.Device == now.Device &&
            kept->second.Inode == now.Inode && kept->second.Size == now.Size &&
            kept->second.ChangedSeconds == now.ChangedSeconds &&
            kept->second.ChangedNanos == now.ChangedNanos) {
            file = kept->second.File;
            return TFound::File;
        }
    }
    // Two threads may both read a file that changed; the later one's copy is kept. Either is
    // the file as it is now.
    now.File = Load(at.Fd, info, key);
    if (!now.File) return TFound::Missing;
    file = now.File;
    const std::lock_guard<std::mutex> hold(Lock);
    Kept[key] = std::move(now);
    return TFound::File;
}
