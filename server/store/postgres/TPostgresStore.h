#pragma once
// The store on a PostgreSQL database that several servers share: each server thread holds
// one connection of its own. A connection lost between calls (the database restarted) is made
// again once, in the call that finds it lost, so a database restart needs no server restart.
// No call waits for the database longer than the store's time-out: one the database does not
// answer in time fails, and gives up its connection.
#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"
#include "server/store/postgres/PgWait.h"
#include "server/store/postgres/TPgEntryBatch.h"
#include "server/store/postgres/TPgResult.h"

class TPostgresStore final : public TScoreStore {
  public:
    // Null, with `error` in one line and no password in it, when `url` is not a PostgreSQL
    // URL libpq can read, the database cannot be reached or its schema cannot be brought up to
    // date. Each call gives up waiting for the database after `timeoutMillis`.
    static std::unique_ptr<TPostgresStore> Open(const std::string& url, std::string& error,
                                                int timeoutMillis = DATABASE_TIMEOUT_MILLIS);
    ~TPostgresStore() override;
    TPostgresStore(const TPostgresStore&) = delete;
    TPostgresStore& operator=(const TPostgresStore&) = delete;

    // Every list in one transaction and one INSERT; should the database refuse a value of
    // one list, the lists are written again one by one, so that only that list fails.
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    bool RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) override;
    bool RecordingOf(int64_t id, std::string& recording, bool& found) override;
    std::string LastError() const override { return Error; }
    // pg_database_size of the database connected to: its tables, indexes and their upkeep.
    bool DatabaseBytes(int64_t& bytes) override;
    int GatherMillis() const override { return GATHER_MILLIS; }

    // Measured with bench/server/server_load.sh (docs/PERFORMANCE.md): the writes of two
    // servers on two cores held about two submissions each before.
    static constexpr int GATHER_MILLIS = 3;

  private:
    TPostgresStore(std::string url, int timeoutMillis)
        : Url(std::move(url)), TimeoutMillis(timeoutMillis) {}

    // A new connection, with the database's own time-outs set; false with `why`.
    bool Connect(std::string& why);
    bool Reconnect();
    bool Prepare();
    // Runs `attempt`, and once more on a new connection when the old one turned out lost.
    // The whole call, the new connection included, ends by one deadline.
    bool WithConnection(const std::function<bool()>& attempt);
    // The batch in one transaction, tried again on a deadlock; `state` is the failure's
    // SQLSTATE.
    bool StoreBatch(const TPgEntryBatch& batch, std::vector<int>& stored, std::string& state);
    // One try: false with the failure's SQLSTATE in `state`.
    bool StoreOnce(const TPgEntryBatch& batch, const std::string& now, std::vector<int>& stored,
                   std::string& state);
    TPgResult Exec(const char* sql);
    TPgResult Prepared(const char* statement, const std::vector<std::string>& parameters);
    // The result of what `sent` (libpq's PQsend… call) sent, waited for until the deadline;
    // past it the connection is given up, and the next call makes a new one.
    TPgResult Await(int sent);
    std::string LateMessage() const;
    bool ReadEntries(const TPgResult& result, std::vector<TStoredEntry>& rows);
    void Fail(const std::string& what);

    std::string Url;
    int TimeoutMillis;
    PGconn* Connection = nullptr;
    TPgDeadline Deadline;
    // The database did not answer in this call: it is not asked again before the next one.
    bool GaveUp = false;
    std::string Error;
};

// The store `url` names; see TPostgresStore::Open.
std::unique_ptr<TScoreStore> OpenPostgresStore(const std::string& url, std::string& error,
                                               int timeoutMillis = DATABASE_TIMEOUT_MILLIS);
