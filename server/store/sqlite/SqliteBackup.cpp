#include "server/store/sqlite/SqliteBackup.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "server/store/sqlite/SqliteRun.h"
#include "server/store/sqlite/SqliteSchema.h"

namespace {

// Pages copied per step: 4 MB of the usual 4 KB pages, some milliseconds of work between two
// looks at whether to go on.
constexpr int PAGES_PER_STEP = 1024;
constexpr int BUSY_PAUSE_MILLIS = 10;

// Closes a connection however the function that opened it ends.
struct TConnection {
    sqlite3* Db = nullptr;
    ~TConnection() { sqlite3_close(Db); }
};

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path as the file name of an SQLite URI: what would end or escape it written as %XX.
std::string UriPath(const std::string& path) {
    std::string uri;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool SameFile(const std::string& one, const std::string& other) {
    struct stat a {};
    struct stat b {};
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The copy's source must be there, and its target another file.
bool TwoFiles(const char* what, const std::string& from, const std::string& to,
              std::string& error) {
    struct stat there {};
    if (stat(from.c_str(), &there) != 0) {
        error = std::string("cannot open the ") + what + " " + from + ": " + std::strerror(errno);
        return false;
    }
    if (SameFile(from, to)) {
        error = "the backup and the database are one file: " + to;
        return false;
    }
    return true;
}

bool OpenDatabase(const std::string& path, int flags, int busyMillis, TConnection& connection,
                  std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &connection.Db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " +
                (connection.Db ? sqlite3_errmsg(connection.Db) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(connection.Db, busyMillis);
    return true;
}

bool ServerSchema(sqlite3* db, const std::string& path, std::string& error) {
    std::string why;
    if (HasSqliteSchema(db, why)) return true;
    error = path + ": " + (why.empty() ? "not a database of this server (no schema_version)" : why);
    return false;
}

// Copies every page of `from` into `to`, `pages` at a time (-1: all at once). A step that finds
// a database locked waits and goes on, up to `busyMillis` in all.
bool CopyPages(sqlite3* from, sqlite3* to, int pages, int busyMillis, std::string& error) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) {
        error = SqliteFault(to, "cannot start the copy");
        return false;
    }
    int waited = 0;
    int result = SQLITE_OK;
    while (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED) {
        result = sqlite3_backup_step(copy, pages);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
            if (waited >= busyMillis) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(BUSY_PAUSE_MILLIS));
            waited += BUSY_PAUSE_MILLIS;
        }
    }
    sqlite3_backup_finish(copy);
    if (result != SQLITE_DONE) {
        error = std::string("the copy failed: ") + sqlite3_errstr(result) + " (" +
                sqlite3_errmsg(to) + ")";
        return false;
    }
    return true;
}

bool Whole(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW;
    if (ok) {
        const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        ok = said && std::strcmp(said, "ok") == 0;
    }
    sqlite3_finalize(check);
    return ok;
}

bool SyncFolder(const std::string& path) {
    const int folder = open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = fsync(folder) == 0;
    close(folder);
    return synced;
}

} // namespace

bool BackupSqlite(const std::string& database, const std::string& target, int busyMillis,
                  std::string& error) {
    if (!TwoFiles("database", database, target, error)) return false;
    TConnection source;
    if (!OpenDatabase(database, SQLITE_OPEN_READWRITE, busyMillis, source, error) ||
        !ServerSchema(source.Db, database, error)) {
        return false;
    }
    // A new file, readable by its owner alone: it holds every player's name.
    const std::string partial = target + ".partial";
    unlink(partial.c_str());
    const int made = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) {
        error = "cannot make " + partial + ": " + std::strerror(errno);
        return false;
    }
    close(made);
    bool copied = false;
    {
        TConnection copy;
        // The backup's own read transaction: the steps all read the snapshot it took. Without
        // it each step reads anew, and every commit of the server meanwhile starts the copy
        // over, which under steady writes never ends. In WAL mode a reader holds no writer up.
        copied = OpenDatabase(partial, SQLITE_OPEN_READWRITE, busyMillis, copy, error) &&
                 RunSql(source.Db, "BEGIN", error) &&
                 RunSql(source.Db, "SELECT count(*) FROM schema_version", error) &&
                 CopyPages(source.Db, copy.Db, PAGES_PER_STEP, busyMillis, error);
        RunSql(source.Db, "COMMIT", error);
        // The copy says whether it is whole before it takes the backup's name.
        if (copied && !Whole(copy.Db)) {
            error = "the copy of " + database + " is not whole (PRAGMA quick_check)";
            copied = false;
        }
    }
    // The copy's connection synced its commit; the name must reach the disk too.
    if (!copied || rename(partial.c_str(), target.c_str()) != 0 || !SyncFolder(target)) {
        if (copied)
            error = "cannot rename " + partial + " to " + target + ": " + std::strerror(errno);
        unlink(partial.c_str());
        return false;
    }
    return true;
}

bool RestoreSqlite(const std::string& backup, const std::string& database, int busyMillis,
                   std::string& error) {
    if (!TwoFiles("backup", backup, database, error)) return false;
    // Read as it lies: no log files made beside the backup, nothing written into it.
    TConnection source;
    const std::string uri = "file:" + UriPath(backup) + "?immutable=1";
    if (!OpenDatabase(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, busyMillis, source, error) ||
        !ServerSchema(source.Db, backup, error)) {
        return false;
    }
    TConnection live;
    return OpenDatabase(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyMillis, live,
                        error) &&
           CopyPages(source.Db, live.Db, -1, busyMillis, error);
}
