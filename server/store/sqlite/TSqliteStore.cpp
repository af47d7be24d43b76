#include "server/store/sqlite/TSqliteStore.h"

#include <cstdint>
#include <ctime>
#include <mutex>
#include <sqlite3.h>

#include "server/store/SeasonWindow.h"
#include "server/store/sqlite/SqliteLog.h"
#include "server/store/sqlite/SqliteRun.h"
#include "server/store/sqlite/SqliteSchema.h"
#include "server/store/sqlite/TStatementUse.h"

namespace {

const std::string JOURNAL_SIZE_LIMIT =
    "PRAGMA journal_size_limit = " + std::to_string(TSqliteStore::LOG_KEPT_BYTES);
// SQLite lets one connection write at a time. One that finds the file locked waits in SQLite's
// busy handler, which sleeps 1 ms, then 2, 5, 10 ms and longer. Within one process the
// connections that write (the server's writer, its check before it starts) take turns on this
// lock instead, where the next starts the moment the last is done; the busy time-out is left for
// other processes (the moderation commands).
std::mutex& WriteTurn() {
    static std::mutex turn;
    return turn;
}

} // namespace

TSqliteStore::~TSqliteStore() {
    Close();
}

std::unique_ptr<TSqliteStore> TSqliteStore::Open(const std::string& path, std::string& error,
                                                 int busyMillis, bool create) {
    std::unique_ptr<TSqliteStore> store(new TSqliteStore());
    store->File = TSqliteFile(path);
    store->File.MendLogModes();
    // Without `create` the file must be there; it is opened with the right to create all the
    // same, since a connection that may only read (a file this user may not write) must still
    // make its log files.
    if (!create && !store->File.There(error)) return nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->Db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open the database " + path + ": " +
                (store->Db ? sqlite3_errmsg(store->Db) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(store->Db, busyMillis);
    if (!create && !HasSqliteSchema(store->Db, store->Error)) {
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
    store->File.Identify();
    return store;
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
        !Execute(JOURNAL_SIZE_LIMIT.c_str()) || !MigrateSqlite(Db, Error) ||
        !Statements.Prepare(Db, Error) || !QueryNumber("PRAGMA busy_timeout", busyMillis) ||
        !QueryNumber("PRAGMA page_size", pageBytes)) {
        return false;
    }
    BusyMillis = int(busyMillis);
    if (pageBytes > 0) PageBytes = pageBytes;
    return true;
}

bool TSqliteStore::QueryNumber(const char* sql, int64_t& value) {
    return QuerySqlNumber(Db, sql, value, Error) || NoteReadOnly();
}

bool TSqliteStore::DatabaseBytes(int64_t& bytes) {
    int64_t pages = 0;
    if (!Ready() || !QueryNumber("PRAGMA page_count", pages)) return false;
    bytes = pages * PageBytes;
    return true;
}

void TSqliteStore::Close() {
    Statements.Finalize();
    sqlite3_close(Db);
    Db = nullptr;
}

bool TSqliteStore::Reopen() {
    // Never another file in its place: what was acknowledged went into this one.
    if (!SameFile()) return false;
    Close();
    File.MendLogModes();
    // Not created anew: the file was there a moment ago.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(File.Name().c_str(), &Db, flags, nullptr) != SQLITE_OK) {
        Error = "cannot open the database " + File.Name() +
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

bool TSqliteStore::SameFile() {
    const std::string change = File.Change();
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
    why += File.WriteRefusal();
    error = "the database " + File.Name() + " cannot be written: " + why;
    return false;
}

bool TSqliteStore::Fail(const std::string& what) {
    Error = SqliteFault(Db, what);
    return NoteReadOnly();
}

bool TSqliteStore::NoteReadOnly() {
    // Opened on a file it may not write, or its file system went read-only: a connection
    // opened anew may write once that is mended, this one never will.
    if ((sqlite3_extended_errcode(Db) & 0xff) == SQLITE_READONLY) Stale = true;
    return false;
}

bool TSqliteStore::Execute(const char* sql) {
    return RunSql(Db, sql, Error) || NoteReadOnly();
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

namespace {

// The entry's key (name, score, time, both game ids) bound from `first` on.
bool BindKey(sqlite3_stmt* statement, int first, const TStoredEntry& entry) {
    return sqlite3_bind_text(statement, first, entry.Name.data(), int(entry.Name.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_bind_int(statement, first + 1, entry.Score) == SQLITE_OK &&
           sqlite3_bind_int(statement, first + 2, entry.Timestamp) == SQLITE_OK &&
           sqlite3_bind_int(statement, first + 3, entry.UID1) == SQLITE_OK &&
           sqlite3_bind_int(statement, first + 4, entry.UID2) == SQLITE_OK;
}

} // namespace

bool TSqliteStore::Insert(const TStoredEntry& entry, int64_t receivedAt, int& added) {
    int changed = 0;
    {
        const TStatementUse use(Statements.InsertEntry);
        const bool ok =
            BindKey(Statements.InsertEntry, 1, entry) &&
            sqlite3_bind_int(Statements.InsertEntry, 6, entry.Checksum) == SQLITE_OK &&
            sqlite3_bind_int64(Statements.InsertEntry, 7, receivedAt) == SQLITE_OK &&
            sqlite3_bind_int(Statements.InsertEntry, 8, entry.Replayed ? 1 : 0) == SQLITE_OK &&
            sqlite3_step(Statements.InsertEntry) == SQLITE_DONE;
        if (!ok) return Fail("cannot store an entry");
        changed = sqlite3_changes(Db);
    }
    if (entry.Replayed && changed == 0) {
        // Stored before without its replay (the list came first): now it has one.
        const TStatementUse use(Statements.MarkReplayed);
        if (!BindKey(Statements.MarkReplayed, 1, entry) ||
            sqlite3_step(Statements.MarkReplayed) != SQLITE_DONE)
            return Fail("cannot mark an entry replayed");
        changed = sqlite3_changes(Db);
    }
    if (entry.Replayed && !entry.Recording.empty()) {
        const TStatementUse use(Statements.InsertRecording);
        if (sqlite3_bind_blob(Statements.InsertRecording, 1, entry.Recording.data(),
                              int(entry.Recording.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            !BindKey(Statements.InsertRecording, 2, entry) ||
            sqlite3_step(Statements.InsertRecording) != SQLITE_DONE)
            return Fail("cannot store a recording");
    }
    added += changed;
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
        row.Replayed = sqlite3_column_int(statement, 8) != 0;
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
    const TSqliteStatements::TBest& best = OnlyReplayed ? Statements.Replayed : Statements.Shown;
    // Every time an entry can carry (a 32-bit number of seconds) lies in the window.
    if (from <= INT32_MIN && until > INT32_MAX) {
        const TStatementUse use(best.SelectBestEver);
        if (sqlite3_bind_int(best.SelectBestEver, 1, count) != SQLITE_OK)
            return Fail("cannot ask for the best entries");
        return ReadRows(best.SelectBestEver, rows);
    }
    int season = 0;
    if (WholeSeason(from, until, season)) {
        const TStatementUse use(best.SelectBestOfSeason);
        if (sqlite3_bind_int(best.SelectBestOfSeason, 1, season) != SQLITE_OK ||
            sqlite3_bind_int(best.SelectBestOfSeason, 2, count) != SQLITE_OK)
            return Fail("cannot ask for the best entries");
        return ReadRows(best.SelectBestOfSeason, rows);
    }
    int64_t inWindow = 0;
    {
        const TStatementUse use(best.CountWindow);
        if (sqlite3_bind_int64(best.CountWindow, 1, from) != SQLITE_OK ||
            sqlite3_bind_int64(best.CountWindow, 2, until) != SQLITE_OK ||
            sqlite3_step(best.CountWindow) != SQLITE_ROW) {
            return Fail("cannot count the entries of the window");
        }
        inWindow = sqlite3_column_int64(best.CountWindow, 0);
    }
    sqlite3_stmt* const select =
        inWindow <= TSqliteStatements::WINDOW_SORT_MOST ? best.SelectBest : best.SelectBestByScore;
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
        const TStatementUse use(Statements.UpdateHidden);
        if (sqlite3_bind_int(Statements.UpdateHidden, 1, hidden ? 1 : 0) != SQLITE_OK ||
            sqlite3_bind_int64(Statements.UpdateHidden, 2, id) != SQLITE_OK ||
            sqlite3_step(Statements.UpdateHidden) != SQLITE_DONE) {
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
    const TStatementUse use(Statements.SelectAll);
    return ReadRows(Statements.SelectAll, rows);
}

bool TSqliteStore::RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) {
    removed = 0;
    if (!Ready()) return false;
    const std::lock_guard<std::mutex> turn(WriteTurn());
    if (!Execute("PRAGMA secure_delete = ON")) return false;
    const auto deleted = [this, &keys, &removed] {
        if (!Execute("BEGIN IMMEDIATE")) return false;
        int count = 0;
        for (const TEntryKey& key : keys) {
            // The key kept, then the entries deleted: both take the same four numbers.
            for (sqlite3_stmt* const statement :
                 {Statements.RecordRemoved, Statements.DeleteRecordingsByKey,
                  Statements.DeleteByKey}) {
                const TStatementUse use(statement);
                if (sqlite3_bind_int(statement, 1, key.Timestamp) != SQLITE_OK ||
                    sqlite3_bind_int(statement, 2, key.Score) != SQLITE_OK ||
                    sqlite3_bind_int(statement, 3, key.UID1) != SQLITE_OK ||
                    sqlite3_bind_int(statement, 4, key.UID2) != SQLITE_OK ||
                    sqlite3_step(statement) != SQLITE_DONE) {
                    Fail("cannot remove an entry");
                    return Abandon();
                }
                if (statement == Statements.DeleteByKey) count += sqlite3_changes(Db);
            }
        }
        if (!SameFile() || !Execute("COMMIT")) return Abandon();
        removed = count;
        return true;
    }();
    const std::string why = Error;
    Execute("PRAGMA secure_delete = OFF");
    Error = why;
    return deleted;
}

bool TSqliteStore::RecordingOf(int64_t id, std::string& recording, bool& found) {
    recording.clear();
    found = false;
    if (!Ready()) return false;
    const TStatementUse use(Statements.SelectRecording);
    if (sqlite3_bind_int64(Statements.SelectRecording, 1, id) != SQLITE_OK)
        return Fail("cannot ask for a recording");
    const int result = sqlite3_step(Statements.SelectRecording);
    if (result == SQLITE_DONE) return true;
    if (result != SQLITE_ROW) return Fail("cannot read a recording");
    const auto* bytes =
        static_cast<const char*>(sqlite3_column_blob(Statements.SelectRecording, 0));
    recording.assign(bytes ? bytes : "",
                     size_t(sqlite3_column_bytes(Statements.SelectRecording, 0)));
    found = true;
    return true;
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
    FileTrouble = File.Change();
    if (!Ready()) return;
    KeepLogShort(Db, PageBytes, LOG_RESTART_BYTES, BusyMillis, WriteTurn());
}
