#pragma once
// The store's database file as the file system sees it: whether it is there, which file its
// path named when it was opened (a file moved or replaced under the server must not take
// entries that are then lost), and the modes of the log files beside it.
#include <string>
#include <sys/types.h>

class TSqliteFile {
  public:
    TSqliteFile() = default;
    explicit TSqliteFile(std::string path) : Path(std::move(path)) {}

    const std::string& Name() const { return Path; }
    // Whether the path names anything; false with `error` saying why when it does not.
    bool There(std::string& error) const;
    // Notes which file the path names now: what Change checks it against later. Nothing is
    // noted for a database in memory.
    void Identify();
    // "" while the path still names the file Identify noted (or none was noted); else why
    // nothing is stored.
    std::string Change() const;
    // SQLite gives the -wal and -shm files it makes the database's mode. Made while the
    // database was read-only, they stay so after its mode is mended, and a read-only -shm file
    // keeps every connection from writing, now and after a restart. A database this user may
    // write gets log files this user may write: the mode SQLite would have given them.
    void MendLogModes() const;
    // Why this user may not write the file, as " (reason)"; "" when it may.
    std::string WriteRefusal() const;

  private:
    std::string Path;
    bool Identified = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};
