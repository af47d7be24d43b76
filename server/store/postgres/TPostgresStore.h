#pragma once
// The store on a PostgreSQL database that several servers share: each server thread holds
// one connection of its own. A connection lost between calls (the database restarted) is made
// again once, in the call that finds it lost, so a database restart needs no server restart.
// No call waits for the database longer than the store's time-out: one the database does not
// answer in time fails, and gives up its connection.
#include <libpq-fe.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"
#include "server/store/postgres/PgWait.h"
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

    // Each list in a transaction of its own: a list that fails leaves the others stored.
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    bool RecordingOf(int64_t id, std::string& recording, bool& found) override;
    std::string LastError() const override { return Error; }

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
    bool StoreOnce(const std::vector<TStoredEntry>& entries, int& stored);
    // One try: false with the failure's SQLSTATE in `state`, the transaction left to undo.
    bool StoreInTransaction(const std::vector<TStoredEntry>& entries,
                            const std::vector<int32_t>& keys, const std::string& now, int& stored,
                            std::string& state);
    TPgResult Exec(const char* sql);
    TPgResult Prepared(const char* statement, std::initializer_list<std::string> parameters);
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
