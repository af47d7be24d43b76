// A database that answers nothing (its server stopped) or keeps a statement waiting behind
// another connection's lock holds a call of the store no longer than the store's time-out, and
// the store works again as soon as the database does.
#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "server/store/postgres/TPostgresStore.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr int TIMEOUT_MILLIS = 1000;
// The time-out and then some for a loaded machine; far below the wait of a store that waits
// for the database to come back.
constexpr milliseconds WITHIN(3 * TIMEOUT_MILLIS);
// A store that waits for ever is let go after this: the test then fails instead of hanging.
constexpr std::chrono::seconds RESCUE(15);
constexpr int64_t ALWAYS = std::numeric_limits<int64_t>::max();

// Runs `undo` once: when the scope ends, or after RESCUE if the scope is stuck in a call.
class TUndoLater {
  public:
    explicit TUndoLater(std::function<void()> undo)
        : Thread([this, undo = std::move(undo)] {
              std::unique_lock<std::mutex> lock(Mutex);
              Wake.wait_for(lock, RESCUE, [this] { return Finished; });
              lock.unlock();
              undo();
          }) {}
    ~TUndoLater() {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Finished = true;
        }
        Wake.notify_all();
        Thread.join();
    }

  private:
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Finished = false;
    std::thread Thread; // last: it starts once the others are made
};

struct TCall {
    const char* Why;
    std::function<bool(TScoreStore&)> Run;
};

// Each call fails within WITHIN, saying `said`; how long each took.
std::vector<milliseconds> ExpectEachFails(TScoreStore& store, const std::vector<TCall>& calls,
                                          const std::string& said) {
    std::vector<milliseconds> took;
    for (const TCall& call : calls) {
        SCOPED_TRACE(call.Why);
        const auto start = steady_clock::now();
        EXPECT_FALSE(call.Run(store));
        took.push_back(std::chrono::duration_cast<milliseconds>(steady_clock::now() - start));
        EXPECT_LT(took.back(), WITHIN);
        EXPECT_THAT(store.LastError(), HasSubstr(said));
        EXPECT_EQ(store.LastError().find('\n'), std::string::npos) << store.LastError();
    }
    return took;
}

const std::vector<TCall> CALLS = {
    {"reading the best",
     [](TScoreStore& store) {
         std::vector<TStoredEntry> rows;
         return store.Best(10, 0, ALWAYS, rows);
     }},
    {"storing",
     [](TScoreStore& store) {
         int stored = 0;
         return StoreList(store, {Entry("Bernd", 90)}, stored);
     }},
    {"hiding",
     [](TScoreStore& store) {
         bool found = false;
         return store.SetHidden(1, true, found);
     }},
};

class PostgresTimeout : public PostgresTest {
  protected:
    std::unique_ptr<TScoreStore> OpenWithTimeout() {
        std::string error;
        std::unique_ptr<TScoreStore> store = OpenPostgresStore(Url, error, TIMEOUT_MILLIS);
        EXPECT_TRUE(store) << error;
        int stored = 0;
        if (store) {
            EXPECT_TRUE(StoreList(*store, {Entry("Anna", 100)}, stored)) << store->LastError();
        }
        return store;
    }

    // What a store that failed while the database did not answer does once it does.
    void ExpectWorking(TScoreStore& store) {
        std::vector<TStoredEntry> rows;
        ASSERT_TRUE(store.Best(10, 0, ALWAYS, rows)) << store.LastError();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Name, "Anna");
        int stored = 0;
        ASSERT_TRUE(StoreList(store, {Entry("Bernd", 90)}, stored)) << store.LastError();
        // Nothing of the failed write stayed behind.
        EXPECT_EQ(stored, 1);
        EXPECT_THAT(Query("SELECT name FROM entries ORDER BY id"), ElementsAre("Anna", "Bernd"));
    }
};

} // namespace

TEST_F(PostgresTimeout, AStoppedDatabaseFailsEachCallWithinTheTimeOut) {
    const auto store = OpenWithTimeout();
    ASSERT_TRUE(store);
    {
        TPostgresCluster& cluster = TPostgresCluster::Shared();
        ASSERT_TRUE(cluster.Pause());
        TUndoLater resume([&cluster] { EXPECT_TRUE(cluster.Resume()); });
        // The first on the connection the store holds, which the database never answers; the
        // others on a new one, which the kernel accepts for the stopped server.
        ExpectEachFails(*store, CALLS, "the database did not answer within 1 s");
        SCOPED_TRACE("opening a store");
        std::string error;
        const auto start = steady_clock::now();
        EXPECT_FALSE(OpenPostgresStore(Url, error, TIMEOUT_MILLIS));
        EXPECT_LT(steady_clock::now() - start, WITHIN);
        EXPECT_THAT(error, HasSubstr("did not answer"));
    }
    ExpectWorking(*store);
}

TEST_F(PostgresTimeout, AStatementBehindAnOperatorsTableLockFailsAfterTheTimeOut) {
    const auto store = OpenWithTimeout();
    ASSERT_TRUE(store);
    const std::unique_ptr<PGconn, void (*)(PGconn*)> operatorSession(PQconnectdb(Url.c_str()),
                                                                     PQfinish);
    // What an ALTER TABLE or a VACUUM FULL holds while it works.
    PQclear(PQexec(operatorSession.get(), "BEGIN; LOCK TABLE entries IN ACCESS EXCLUSIVE MODE"));
    ASSERT_EQ(PQtransactionStatus(operatorSession.get()), PQTRANS_INTRANS)
        << PQerrorMessage(operatorSession.get());
    {
        TUndoLater unlock([&] { PQclear(PQexec(operatorSession.get(), "COMMIT")); });
        // The database itself ends the statement, with the connection kept.
        for (const milliseconds took :
             ExpectEachFails(*store, CALLS, "canceling statement due to")) {
            // It waited for the lock, not failed for another reason.
            EXPECT_GE(took, milliseconds(TIMEOUT_MILLIS));
        }
    }
    ExpectWorking(*store);
}

TEST_F(PostgresTimeout, ABatchThatCannotCommitFailsEveryListInItAndLeavesNothing) {
    const auto store = OpenWithTimeout();
    ASSERT_TRUE(store);
    const std::unique_ptr<PGconn, void (*)(PGconn*)> operatorSession(PQconnectdb(Url.c_str()),
                                                                     PQfinish);
    // Lets the batch's first rows in, then holds the last one behind a lock of its row.
    PQclear(PQexec(operatorSession.get(),
                   "BEGIN; INSERT INTO entries (name, score, made_at, uid1, uid2, checksum,"
                   " received_at) VALUES ('Zeno', 10, 1765800000, 1000, 2000, 7, 0)"));
    ASSERT_EQ(PQtransactionStatus(operatorSession.get()), PQTRANS_INTRANS)
        << PQerrorMessage(operatorSession.get());
    const std::vector<std::vector<TStoredEntry>> lists = {
        {Entry("Bernd", 90)}, {Entry("Carla", 80), Entry("Zeno", 10)}, {Entry("Dora", 70)}};
    std::vector<int> counts;
    {
        TUndoLater release([&] { PQclear(PQexec(operatorSession.get(), "ROLLBACK")); });
        EXPECT_FALSE(store->StoreLists(lists, counts));
        EXPECT_THAT(store->LastError(), HasSubstr("canceling statement due to"));
    }
    // No list is told it is stored, not even those the lock did not touch.
    EXPECT_EQ(counts, (std::vector<int>{-1, -1, -1}));
    EXPECT_THAT(Query("SELECT name FROM entries ORDER BY id"), ElementsAre("Anna"));
    // The writer's retry, once the lock is gone, stores them all.
    ASSERT_TRUE(store->StoreLists(lists, counts)) << store->LastError();
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}
