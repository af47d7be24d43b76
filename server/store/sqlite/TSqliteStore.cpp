#include "server/store/sqlite/TSqliteStore.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/store/sqlite/SqliteSchema.h"

namespace {

// How long Upkeep's restart of the log may wait for the readers to leave it and for another
// process's writer, holding this process's writers back meanwhile. Readers are done in well
// under a millisecond; one that is not gets the next round.
constexpr int RESTART_BUSY_MILLIS = 100;
// Before a restart, passive checkpoints run again while more than this is left to copy (at
// most so many times).
constexpr int64_t CATCH_UP_BYTES = int64_t(1) << 20;
constexpr int CATCH_UP_PASSES = 8;
const std::string JOURNAL_SIZE_LIMIT =
    "PRAGMA journal_size_limit = " + std::to_string(TSqliteStore::LOG_KEPT_BYTES);
// Each page in the log carries a frame header of this many bytes.
constexpr int64_t WAL_FRAME_HEADER = 24;

const char* const INSERT_ENTRY =
    "INSERT OR IGNORE INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";
// The best of a window of time (a season) two ways. Through entries_season SQLite reads the
// window's entries and sorts them: quick for a season of a few thousand, while the best of
// all seasons are many. Through entries_best it walks all entries from the best down until it
// has enough of the window's: quick when the window holds many of the best, as a big season
// does. Which way is told by the window's count, read from entries_season alone.
const char* const SELECT_BEST =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "INDEXED BY entries_season "
    "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
const char* const SELECT_BEST_BY_SCORE =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "INDEXED BY entries_best "
    "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
// Counted no further than to one more than are sorted, so a big season costs no more.
const char* const COUNT_WINDOW = "SELECT count(*) FROM (SELECT 1 FROM entries WHERE hidden = 0 "
                                 "AND made_at >= ? AND made_at < ? LIMIT 100001)";
// Up to this many entries in the window are sorted (some 45 ms for 100000, measured with
// bench/server/season_page_bench.py); more are walked by score.
constexpr int64_t WINDOW_SORT_MOST = 100000;
// The best of all time, without the time terms: SQLite plans a statement once, whatever is
// bound to it, so the window above would be read through the season's index even when it
// spans every entry, and sort them all. Without them it walks entries_best.
const char* const SELECT_BEST_EVER =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "WHERE hidden = 0 ORDER BY score DESC, id LIMIT ?";
const char* const UPDATE_HIDDEN = "UPDATE entries SET hidden = ? WHERE id = ?";
const char* const SELECT_ALL =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries ORDER BY id";

// SQLite lets one connection write at a time. One that finds the file locked waits in SQLite's
// busy handler, which sleeps 1 ms, then 2, 5, 10 ms and longer. Within one process the
// connections that write (the server's writer, its check before it starts) take turns on this
// lock instead, where the next starts the moment the last is done; the busy time-out is left for
// other processes (the moderation commands).
std::mutex& WriteTurn() {
    static std::mutex turn;
    return turn;
}

// SQLite gives the -wal and -shm files it makes the database's mode. Made while the database
// was read-only, they stay so after its mode is mended, and a read-only -shm file keeps every
// connection from writing, now and after a restart. A database this user may write gets log
// files this user may write: the mode SQLite would have given them.
void MendLogFileModes(const std::string& path) {
    struct stat database {};
    if (stat(path.c_str(), &database) != 0 || access(path.c_str(), W_OK) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = path + suffix;
        struct stat file {};
        if (lstat(name.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == geteuid() &&
            access(name.c_str(), W_OK) != 0) {
            chmod(name.c_str(), database.st_mode & 0777);
        }
    }
}

// Resets a statement when the scope ends, so the next use starts clean and a read does not
// hold its lock.
class TStatementUse {
  public:
    explicit TStatementUse(sqlite3_stmt* statement) : Statement(statement) {}
    ~TStatementUse() {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
    TStatementUse(const TStatementUse&) = delete;
    TStatementUse& operator=(const TStatementUse&) = delete;

  private:
    sqlite3_stmt* Statement;
};

} // namespace

TSqliteStore::~TSqliteStore() {
    Close();
}

std::unique_ptr<TSqliteStore> TSqliteStore::Open(const std::string& path, std::string& error,
                                                 int busyMillis, bool create) {
    std::unique_ptr<TSqliteStore> store(new TSqliteStore());
    store->Path = path;
    MendLogFileModes(path);
    // Without `create` the file must be there; it is opened with the right to create all the
    // same, since a connection that may only read (a file this user may not write) must still
    // make its log files.
    struct stat there {};
    if (!create && stat(path.c_str(), &there) != 0) {
        error = "cannot open the database " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->Db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open the database " + path + ": " +
                (store->Db ? sqlite3_errmsg(store->Db) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(store->Db, busyMillis);
    if (!create && !store->HasSchema()) {
        error = "database " + path + ": " +
                (store->Error.empty() ? "not a database of this server (no schema_version)"
                                      : store->Error);
        return nullptr;
    }
    if (!store->Setup()) {
        error = "database " + path + ": " + store->Error;
        return nullptr;
    }
    // What the writes later check the path against: a file moved or replaced under the
    // server must not take entries that are then lost.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        store->Identified = true;
        store->Device = info.st_dev;
        store->Inode = info.st_ino;
    }
    return store;
}

bool TSqliteStore::HasSchema() {
    sqlite3_stmt* statement = nullptr;
    const char* const sql =
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'";
    if (sqlite3_prepare_v2(Db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Fail("cannot read the schema");
        return false;
    }
    const bool has = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
    sqlite3_finalize(statement);
    return has;
}

bool TSqliteStore::Setup() {
    // Readers and the writer no longer wait for each other. With the log, NORMAL syncs the
    // disk at each checkpoint instead of at each commit: a crash of the server loses nothing
    // and the file stays whole whatever happens, only a power cut can take the last moments'
    // entries with it. A sync per submission held the server to a third of its rate (measured
    // with bench/server/server_load.sh).
    int64_t busyMillis = 0;
    int64_t pageBytes = 0;
    if (!Execute("PRAGMA journal_mode = WAL") || !Execute("PRAGMA synchronous = NORMAL") ||
        !Execute(JOURNAL_SIZE_LIMIT.c_str()) || !Migrate() || !Prepare() ||
        !QueryNumber("PRAGMA busy_timeout", busyMillis) ||
        !QueryNumber("PRAGMA page_size", pageBytes)) {
        return false;
    }
    BusyMillis = int(busyMillis);
    if (pageBytes > 0) PageBytes = pageBytes;
    return true;
}

bool TSqliteStore::QueryNumber(const char* sql, int64_t& value) {
    sqlite3_stmt* statement = nullptr;
    const bool ok = sqlite3_prepare_v2(Db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW;
    if (ok) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return ok || Fail(sql);
}

void TSqliteStore::Close() {
    for (sqlite3_stmt** statement : {&InsertEntry, &SelectBest, &SelectBestByScore, &CountWindow,
                                     &SelectBestEver, &UpdateHidden, &SelectAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(Db);
    Db = nullptr;
}

bool TSqliteStore::Reopen() {
    // Never another file in its place: what was acknowledged went into this one.
    const std::string change = FileChange();
    if (!change.empty()) {
        Error = change;
        return false;
    }
    Close();
    MendLogFileModes(Path);
    // Not created anew: the file was there a moment ago.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(Path.c_str(), &Db, flags, nullptr) != SQLITE_OK) {
        Error = "cannot open the database " + Path +
                " again: " + (Db ? sqlite3_errmsg(Db) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(Db, BusyMillis);
    if (!Setup() || (Deferred && !LeaveUpkeepToOthers())) return false;
    Stale = false;
    return true;
}

bool TSqliteStore::Ready() {
    return !Stale || Reopen();
}

std::string TSqliteStore::FileChange() const {
    if (!Identified) return "";
    struct stat info {};
    if (stat(Path.c_str(), &info) == 0 && info.st_dev == Device && info.st_ino == Inode) return "";
    return "the database file " + Path +
           " is no longer the one this server opened (moved, replaced or removed); entries are "
           "not stored until the server is restarted on it";
}

bool TSqliteStore::SameFile() {
    const std::string change = FileChange();
    if (change.empty()) return true;
    Error = change;
    return false;
}

bool TSqliteStore::CheckWritable(std::string& error) {
    if (!Ready()) {
        error = Error;
        return false;
    }
    // Nothing is changed, but it takes the write lock and must be allowed to write: what a
    // read-only file, a read-only -shm file or a read-only file system refuse.
    const std::lock_guard<std::mutex> turn(WriteTurn());
    const bool ok =
        Execute("BEGIN IMMEDIATE") && Execute("UPDATE schema_version SET version = version");
    std::string why = sqlite3_errmsg(Db);
    Execute("ROLLBACK");
    if (ok) return true;
    if (access(Path.c_str(), W_OK) != 0) why += std::string(" (") + std::strerror(errno) + ")";
    error = "the database " + Path + " cannot be written: " + why;
    return false;
}

bool TSqliteStore::Fail(const std::string& what) {
    Error = what + ": " + sqlite3_errmsg(Db);
    // Opened on a file it may not write, or its file system went read-only: a connection
    // opened anew may write once that is mended, this one never will.
    if ((sqlite3_extended_errcode(Db) & 0xff) == SQLITE_READONLY) Stale = true;
    return false;
}

bool TSqliteStore::Execute(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return Fail(std::string("cannot prepare ") + sql);
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW) result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) return Fail(sql);
    return true;
}

bool TSqliteStore::Migrate() {
    const auto& steps = SqliteMigrations();
    const auto latest = int64_t(steps.size());
    // One connection migrates at a time; the others find the work done.
    if (!Execute("BEGIN IMMEDIATE")) return false;

    int64_t version = 0;
    sqlite3_stmt* statement = nullptr;
    const char* const hasVersion =
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'";
    bool ok = sqlite3_prepare_v2(Db, hasVersion, -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW;
    const bool versioned = ok && sqlite3_column_int64(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (!ok) {
        Fail("cannot read the schema");
        Execute("ROLLBACK");
        return false;
    }
    if (versioned) {
        ok = sqlite3_prepare_v2(Db, "SELECT version FROM schema_version", -1, &statement,
                                nullptr) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_ROW;
        if (ok) version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        if (!ok) {
            Error = "the table schema_version holds no version";
            Execute("ROLLBACK");
            return false;
        }
    }
    if (version > latest || version < 0) {
        Error = "schema version " + std::to_string(version) + " is not one this server knows " +
                "(it knows up to " + std::to_string(latest) + "); use a newer server";
        Execute("ROLLBACK");
        return false;
    }
    for (int64_t step = version; step < latest; ++step) {
        for (const char* sql : steps[size_t(step)]) {
            if (!Execute(sql)) {
                const std::string failed = Error;
                Execute("ROLLBACK");
                Error = failed;
                return false;
            }
        }
    }
    if (version < latest) {
        ok = sqlite3_prepare_v2(Db, "UPDATE schema_version SET version = ?", -1, &statement,
                                nullptr) == SQLITE_OK &&
             sqlite3_bind_int64(statement, 1, latest) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        if (!ok) {
            Fail("cannot set the schema version");
            Execute("ROLLBACK");
            return false;
        }
    }
    return Execute("COMMIT");
}

bool TSqliteStore::Prepare() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {INSERT_ENTRY, &InsertEntry},
        {SELECT_BEST, &SelectBest},
        {SELECT_BEST_BY_SCORE, &SelectBestByScore},
        {COUNT_WINDOW, &CountWindow},
        {SELECT_BEST_EVER, &SelectBestEver},
        {UPDATE_HIDDEN, &UpdateHidden},
        {SELECT_ALL, &SelectAll},
    };
    for (const auto& [sql, statement] : statements) {
        if (sqlite3_prepare_v3(Db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            return Fail(std::string("cannot prepare ") + sql);
        }
    }
    return true;
}

bool TSqliteStore::StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                              std::vector<int>& stored) {
    stored.assign(lists.size(), -1);
    if (!Ready()) return false;
    const std::lock_guard<std::mutex> turn(WriteTurn());
    if (!Execute("BEGIN IMMEDIATE")) return false;
    const int64_t now = int64_t(std::time(nullptr));
    std::vector<int> added(lists.size(), 0);
    for (size_t i = 0; i < lists.size(); ++i) {
        for (const TStoredEntry& entry : lists[i]) {
            if (!Insert(entry, now, added[i])) return Abandon();
        }
    }
    if (!SameFile() || !Execute("COMMIT")) return Abandon();
    stored = added;
    return true;
}

bool TSqliteStore::Insert(const TStoredEntry& entry, int64_t receivedAt, int& added) {
    const TStatementUse use(InsertEntry);
    const bool ok = sqlite3_bind_text(InsertEntry, 1, entry.Name.data(), int(entry.Name.size()),
                                      SQLITE_TRANSIENT) == SQLITE_OK &&
                    sqlite3_bind_int(InsertEntry, 2, entry.Score) == SQLITE_OK &&
                    sqlite3_bind_int(InsertEntry, 3, entry.Timestamp) == SQLITE_OK &&
                    sqlite3_bind_int(InsertEntry, 4, entry.UID1) == SQLITE_OK &&
                    sqlite3_bind_int(InsertEntry, 5, entry.UID2) == SQLITE_OK &&
                    sqlite3_bind_int(InsertEntry, 6, entry.Checksum) == SQLITE_OK &&
                    sqlite3_bind_int64(InsertEntry, 7, receivedAt) == SQLITE_OK &&
                    sqlite3_step(InsertEntry) == SQLITE_DONE;
    if (!ok) return Fail("cannot store an entry");
    added += sqlite3_changes(Db);
    return true;
}

bool TSqliteStore::Abandon() {
    const std::string failed = Error;
    Execute("ROLLBACK");
    Error = failed;
    return false;
}

bool TSqliteStore::ReadRows(sqlite3_stmt* statement, std::vector<TStoredEntry>& rows) {
    rows.clear();
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        TStoredEntry row;
        row.Id = sqlite3_column_int64(statement, 0);
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        row.Name.assign(name ? name : "", size_t(sqlite3_column_bytes(statement, 1)));
        row.Score = sqlite3_column_int(statement, 2);
        row.Timestamp = sqlite3_column_int(statement, 3);
        row.UID1 = sqlite3_column_int(statement, 4);
        row.UID2 = sqlite3_column_int(statement, 5);
        row.Checksum = sqlite3_column_int(statement, 6);
        row.Hidden = sqlite3_column_int(statement, 7) != 0;
        rows.push_back(std::move(row));
    }
    if (result != SQLITE_DONE) {
        rows.clear();
        return Fail("cannot read the entries");
    }
    return true;
}

bool TSqliteStore::Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) {
    if (!Ready()) return false;
    // Every time an entry can carry (a 32-bit number of seconds) lies in the window.
    if (from <= INT32_MIN && until > INT32_MAX) {
        const TStatementUse use(SelectBestEver);
        if (sqlite3_bind_int(SelectBestEver, 1, count) != SQLITE_OK)
            return Fail("cannot ask for the best entries");
        return ReadRows(SelectBestEver, rows);
    }
    int64_t inWindow = 0;
    {
        const TStatementUse use(CountWindow);
        if (sqlite3_bind_int64(CountWindow, 1, from) != SQLITE_OK ||
            sqlite3_bind_int64(CountWindow, 2, until) != SQLITE_OK ||
            sqlite3_step(CountWindow) != SQLITE_ROW) {
            return Fail("cannot count the entries of the window");
        }
        inWindow = sqlite3_column_int64(CountWindow, 0);
    }
    sqlite3_stmt* const select = inWindow <= WINDOW_SORT_MOST ? SelectBest : SelectBestByScore;
    const TStatementUse use(select);
    if (sqlite3_bind_int64(select, 1, from) != SQLITE_OK ||
        sqlite3_bind_int64(select, 2, until) != SQLITE_OK ||
        sqlite3_bind_int(select, 3, count) != SQLITE_OK) {
        return Fail("cannot ask for the best entries");
    }
    return ReadRows(select, rows);
}

bool TSqliteStore::SetHidden(int64_t id, bool hidden, bool& found) {
    found = false;
    if (!Ready()) return false;
    const std::lock_guard<std::mutex> turn(WriteTurn());
    if (!Execute("BEGIN IMMEDIATE")) return false;
    bool changed = false;
    {
        const TStatementUse use(UpdateHidden);
        if (sqlite3_bind_int(UpdateHidden, 1, hidden ? 1 : 0) != SQLITE_OK ||
            sqlite3_bind_int64(UpdateHidden, 2, id) != SQLITE_OK ||
            sqlite3_step(UpdateHidden) != SQLITE_DONE) {
            Fail("cannot change entry " + std::to_string(id));
            return Abandon();
        }
        changed = sqlite3_changes(Db) > 0;
    }
    if (!SameFile() || !Execute("COMMIT")) return Abandon();
    found = changed;
    return true;
}

bool TSqliteStore::All(std::vector<TStoredEntry>& rows) {
    if (!Ready()) return false;
    const TStatementUse use(SelectAll);
    return ReadRows(SelectAll, rows);
}

std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, std::string& error,
                                             int busyMillis, bool create) {
    return TSqliteStore::Open(path, error, busyMillis, create);
}

bool TSqliteStore::LeaveUpkeepToOthers() {
    Deferred = Execute("PRAGMA wal_autocheckpoint = 0");
    return Deferred;
}

void TSqliteStore::Upkeep() {
    // A stat, cheap enough for every round: what the writes would find, said before them.
    FileTrouble = FileChange();
    if (!Ready()) return;
    // Passive: copies what it can and leaves the rest for next time; a failure costs only a
    // longer log, which the next round copies.
    int logFrames = 0;
    int copied = 0;
    sqlite3_wal_checkpoint_v2(Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    const auto bytes = [this](int frames) {
        return int64_t(frames) * (PageBytes + WAL_FRAME_HEADER);
    };
    if (bytes(logFrames) <= LOG_RESTART_BYTES) return;
    // Most of what is left is copied beside the writers first: the restart, which holds them
    // back, then has little left to copy and sync. Each pass leaves what was written during it.
    for (int pass = 0; pass < CATCH_UP_PASSES && bytes(logFrames - copied) > CATCH_UP_BYTES;
         ++pass) {
        sqlite3_wal_checkpoint_v2(Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    }
    RestartLog();
}

void TSqliteStore::RestartLog() {
    // The log starts again from its beginning only when a commit finds all of it copied and
    // no reader still in it. Under steady writes and reads that moment never comes (a
    // 60 s run at 500 new entries a second left a log of 329 MB). This checkpoint makes it:
    // the writers wait while it copies the rest and the readers of the log finish, then the
    // next commit starts the log anew. This process's writers wait on their turn, so that the
    // checkpoint has the write lock at once and each starts the moment it is done.
    const std::lock_guard<std::mutex> turn(WriteTurn());
    sqlite3_busy_timeout(Db, RESTART_BUSY_MILLIS);
    sqlite3_wal_checkpoint_v2(Db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(Db, BusyMillis);
}
