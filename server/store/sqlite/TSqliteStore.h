#pragma once
// The store in one SQLite file: the whole server on one machine, nothing else to run.
#include <cstdint>
#include <memory>
#include <string>

#include "server/store/TScoreStore.h"
#include "server/store/sqlite/TSqliteFile.h"
#include "server/store/sqlite/TSqliteStatements.h"

struct sqlite3;
struct sqlite3_stmt;

class TSqliteStore : public TScoreStore {
  public:
    // Past this much log Upkeep no longer waits for a moment without readers: it holds the
    // writers back briefly so that the next commit starts the log again from its beginning.
    // Each restart holds them for a sync of the disk; at 32 MB the restarts under the heaviest
    // writes (three a second) cost the server's p99 (10.1 -> 16.8 ms in
    // bench/server/wal_growth.sh), at 64 MB nothing that shows (10.7 ms).
    static constexpr int64_t LOG_RESTART_BYTES = int64_t(64) << 20;
    // A restarted log larger than this on disk is cut back to it by the commit that starts it
    // anew. Above what steady writes keep it at: cutting the file at every restart and
    // growing it again cost the server more than the restarts themselves (p99 22 -> 60 ms,
    // bench/server/wal_growth.sh).
    static constexpr int64_t LOG_KEPT_BYTES = 2 * LOG_RESTART_BYTES;

    ~TSqliteStore() override;

    // Opens or creates the file and brings its schema to the latest version. Null, with
    // `error` saying why in one line, when it cannot be opened or its schema is newer than
    // this program knows. A call waits up to `busyMillis` for another connection's write.
    // With `create` false only a file that is there and holds the server's schema is opened:
    // an operator's command on a mistyped path must not leave an empty database behind.
    static std::unique_ptr<TSqliteStore> Open(const std::string& path, std::string& error,
                                              int busyMillis = DATABASE_TIMEOUT_MILLIS,
                                              bool create = true);

    // All the lists in one write transaction: one commit for all.
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    // With SQLite's secure delete, so the removed rows' bytes are overwritten in the file, not
    // left in its free pages.
    bool RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) override;
    bool RecordingOf(int64_t id, std::string& recording, bool& found) override;
    std::string LastError() const override { return Error; }
    // The file's pages, without its log.
    bool DatabaseBytes(int64_t& bytes) override;
    // A write that is rolled back: a file this user may not write opens all the same, for
    // reading (the operator's list), but no server is started on it.
    bool CheckWritable(std::string& error) override;
    // Commits leave the log to Upkeep, which copies into the file what no reader still needs
    // without waiting for readers or the writer, and restarts the log when it has grown past
    // LOG_RESTART_BYTES all the same.
    bool HasUpkeep() const override { return true; }
    bool LeaveUpkeepToOthers() override;
    void Upkeep() override;
    std::string Trouble() const override { return FileTrouble; }

  private:
    TSqliteStore() = default;
    // Everything a new connection needs after sqlite3_open_v2 and its busy time-out.
    bool Setup();
    bool QueryNumber(const char* sql, int64_t& value);
    void Close();
    // A connection that failed a write because it may not write is closed and opened again
    // before its next use, whose write may then succeed (the file's mode mended meanwhile).
    bool Reopen();
    bool Ready();
    // False, with Error saying why, when the path no longer names the file this store opened.
    bool SameFile();
    // Runs one statement that returns no rows; false with Error set.
    bool Execute(const char* sql);
    // Notes the connection's last error under this heading; always false.
    bool Fail(const std::string& what);
    // Marks the connection stale when its last error says it may not write; always false.
    bool NoteReadOnly();
    bool ReadRows(sqlite3_stmt* statement, std::vector<TStoredEntry>& rows);
    // Inserts an entry unless it is stored, or marks it replayed; counts it in `added` when
    // it was new or newly replayed.
    bool Insert(const TStoredEntry& entry, int64_t receivedAt, int& added);
    // Rolls the write transaction back, keeping the reason it failed; always false.
    bool Abandon();

    TSqliteFile File;
    bool Deferred = false;
    bool Stale = false;
    int BusyMillis = 0;
    int64_t PageBytes = 4096;
    std::string FileTrouble;

    sqlite3* Db = nullptr;
    TSqliteStatements Statements;
    std::string Error;
};

std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, std::string& error,
                                             int busyMillis = DATABASE_TIMEOUT_MILLIS,
                                             bool create = true);
