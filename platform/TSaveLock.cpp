#include "platform/TSaveLock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A save takes milliseconds; a copy that holds the lock far longer hangs.
constexpr int WAIT_MILLIS = 2000;
constexpr int LOOK_MILLIS = 5;

// The directory where the file at path lives: that of the file its links name, or, for a
// file not made yet, the one its path names.
std::string DirectoryOfFile(const std::string& path) {
    char real[PATH_MAX];
    std::string file = realpath(path.c_str(), real) ? std::string(real) : path;
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

} // namespace

TSaveLock::TSaveLock(const std::string& path) {
    const int directory = open(DirectoryOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    for (int waited = 0; waited <= WAIT_MILLIS; waited += LOOK_MILLIS) {
        if (flock(directory, LOCK_EX | LOCK_NB) == 0) {
            Handle = directory;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        const timespec pause{0, LOOK_MILLIS * 1000000L};
        nanosleep(&pause, nullptr);
    }
    close(directory);
}

TSaveLock::~TSaveLock() {
    // Closing the directory lets go of its lock.
    if (Handle >= 0) close(Handle);
}

bool TSaveLock::ChangedElsewhere() {
    return false;
}
