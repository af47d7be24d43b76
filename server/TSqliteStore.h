#pragma once
// The store in one SQLite file: the whole server on one machine, nothing else to run.
#include <memory>
#include <string>

#include "server/TScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

class TSqliteStore : public TScoreStore {
  public:
    ~TSqliteStore() override;

    // Opens or creates the file and brings its schema to the latest version. Null, with
    // `error` saying why in one line, when it cannot be opened or its schema is newer than
    // this program knows. A call waits up to `busyMillis` for another connection's write.
    // With `create` false only a file that is there and holds the server's schema is opened:
    // an operator's command on a mistyped path must not leave an empty database behind.
    static std::unique_ptr<TSqliteStore> Open(const std::string& path, std::string& error,
                                              int busyMillis = DATABASE_TIMEOUT_MILLIS,
                                              bool create = true);

    bool Store(const std::vector<TStoredEntry>& entries, int& stored) override;
    // All the lists in one write transaction: one commit for all.
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    std::string LastError() const override { return Error; }
    // Commits leave the log to Upkeep, which copies into the file what no reader still needs
    // without waiting for readers or the writer.
    bool DeferUpkeep() override;
    void Upkeep() override;

  private:
    TSqliteStore() = default;
    // Runs one statement that returns no rows; false with Error set.
    bool Execute(const char* sql);
    bool Migrate();
    // Whether the file has the server's schema_version table (false, with Error, when it
    // cannot even be read).
    bool HasSchema();
    bool Prepare();
    // Notes the connection's last error under this heading; always false.
    bool Fail(const std::string& what);
    bool ReadRows(sqlite3_stmt* statement, std::vector<TStoredEntry>& rows);
    // Adds to `fresh` each of `entries` that is not stored yet; false with Error set.
    // Inserts an entry unless it is stored; counts it in `added` when it was new.
    bool Insert(const TStoredEntry& entry, int64_t receivedAt, int& added);
    // Rolls the write transaction back, keeping the reason it failed; always false.
    bool Abandon();
    bool Unknown(const std::vector<TStoredEntry>& entries, std::vector<const TStoredEntry*>& fresh);

    sqlite3* Db = nullptr;
    sqlite3_stmt* InsertEntry = nullptr;
    sqlite3_stmt* SelectKnown = nullptr;
    sqlite3_stmt* SelectBest = nullptr;
    sqlite3_stmt* SelectBestByScore = nullptr;
    sqlite3_stmt* CountWindow = nullptr;
    sqlite3_stmt* SelectBestEver = nullptr;
    sqlite3_stmt* UpdateHidden = nullptr;
    sqlite3_stmt* SelectAll = nullptr;
    std::string Error;
};

std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, std::string& error,
                                             int busyMillis = DATABASE_TIMEOUT_MILLIS,
                                             bool create = true);
