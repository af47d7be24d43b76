/*
 * Reads and appends a text file of entry keys, four numbers a line; blank lines and lines starting
 * with # are skipped. Append writes the fields in the order ReadKey takes them (score, time, first
 * and second identifier), so the two must change together. No file is held open between calls.
 */
#include "server/store/TRemovalFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const HEADING = "# glitzerpost-server: entries removed at their players' request, "
                            "removed again at every start (score made_at uid1 uid2)\n";

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reading into 64 bits lets a number beyond 32 bits be refused rather than cut: "5 1700000000 1 2"
// is a key, "5 3000000000 1 2" is not, nor is a line with a fifth field.
bool ReadKey(const std::string& line, TEntryKey& key) {
    std::istringstream fields(line);
    int64_t values[4] = {};
    for (int64_t& value : values) {
        if (!(fields >> value) || value < INT32_MIN || value > INT32_MAX) return false;
    }
    std::string rest;
    if (fields >> rest) return false;
    key = {int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3])};
    return true;
}

// write may take only part of the text or be interrupted by a signal, so the loop goes on from
// what is already written.
bool WriteAll(int file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(file, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

} // namespace

bool TRemovalFile::Read(std::vector<TEntryKey>& keys, std::string& error) const {
    keys.clear();
    std::ifstream file(Path);
    if (!file) {
        if (access(Path.c_str(), F_OK) != 0 && errno == ENOENT) return true;
        error = "cannot read the removals file " + Path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        TEntryKey key;
        if (!ReadKey(line, key)) {
            error = "the removals file " + Path + " has a line that is no removed entry (line " +
                    std::to_string(number) + "); mend or restore it before the server starts";
            // Keys from the lines before stay in `keys`, so a caller must go by the result.
            return false;
        }
        keys.push_back(key);
    }
    // getline ends the loop at the end of the file and on a read error alike; only bad() tells
    // them apart.
    if (file.bad()) {
        error = "cannot read the removals file " + Path;
        return false;
    }
    return true;
}

bool TRemovalFile::Append(const std::vector<TEntryKey>& keys, std::string& error) const {
    // Asked before open, because O_CREAT makes the file: the answer decides the heading, the owner
    // and the folder's sync.
    const bool made = access(Path.c_str(), F_OK) != 0;
    const int file = open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        error = "cannot write the removals file " + Path + ": " + std::strerror(errno);
        return false;
    }
    std::string text = made ? HEADING : "";
    for (const TEntryKey& key : keys) {
        text += std::to_string(key.Score) + " " + std::to_string(key.Timestamp) + " " +
                std::to_string(key.UID1) + " " + std::to_string(key.UID2) + "\n";
    }
    struct stat folder {};
    // The server reads the file at its start, as the folder's owner.
    const bool owned = !made || geteuid() != 0 ||
                       (stat(Folder(Path).c_str(), &folder) == 0 &&
                        fchown(file, folder.st_uid, folder.st_gid) == 0);
    const bool ok = owned && WriteAll(file, text) && fsync(file) == 0;
    // close may change errno, so the failed step's reason is saved first.
    const int saved = errno;
    close(file);
    if (!ok) {
        error = "cannot write the removals file " + Path + ": " + std::strerror(saved);
        return false;
    }
    if (made) {
        // The new name itself must survive a crash too.
        const int dir = open(Folder(Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return true;
}
