/*
 * Examines the database path with stat and access: Identify stores the device and inode it names,
 * and Change compares a fresh stat with them, while the other methods use only the path.
 */
#include "server/store/sqlite/TSqliteFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool TSqliteFile::There(std::string& error) const {
    struct stat there {};
    if (stat(Path.c_str(), &there) == 0) return true;
    error = "cannot open the database " + Path + ": " + std::strerror(errno);
    return false;
}

void TSqliteFile::Identify() {
    struct stat info {};
    if (stat(Path.c_str(), &info) == 0) {
        Identified = true;
        Device = info.st_dev;
        Inode = info.st_ino;
    }
}

std::string TSqliteFile::Change() const {
    if (!Identified) return "";
    struct stat info {};
    // An inode number is unique only within its device, so both must match; a stat that fails
    // counts as a change too.
    if (stat(Path.c_str(), &info) == 0 && info.st_dev == Device && info.st_ino == Inode) return "";
    return "the database file " + Path +
           " is no longer the one this server opened (moved, replaced or removed); entries are "
           "not stored until the server is restarted on it";
}

void TSqliteFile::MendLogModes() const {
    struct stat database {};
    if (stat(Path.c_str(), &database) != 0 || access(Path.c_str(), W_OK) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = Path + suffix;
        struct stat file {};
        // lstat does not follow a symbolic link, so one fails the regular-file test; the owner is
        // compared because chmod is refused to other ordinary users.
        if (lstat(name.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == geteuid() &&
            access(name.c_str(), W_OK) != 0) {
            // The mask drops the file type bits: 0100644 becomes 0644.
            chmod(name.c_str(), database.st_mode & 0777);
        }
    }
}

std::string TSqliteFile::WriteRefusal() const {
    if (access(Path.c_str(), W_OK) == 0) return "";
    return std::string(" (") + std::strerror(errno) + ")";
}
