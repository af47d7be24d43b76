// Two servers on one database storing the same entries at the same moment, each through its
// own connection: every entry is stored once, and the counts they report add up.
#include <gmock/gmock.h>
#include <libpq-fe.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "WaitFor.h"

using PostgresConcurrency = PostgresTest;
using ::testing::ElementsAre;

// Races two PostgreSQL stores over the same entries and checks that the table holds each entry
// once and that the reported counts add up to the rows stored. In the first two tests a latch
// starts both sides together, and since timing decides who stores what, only the sum of the counts
// is checked. The last test replaces the race with a fixed order: a plain libpq connection keeps
// its transaction open until the store is seen waiting, then commits or rolls back, so the exact
// counts are known. Each store is used by one thread at a time, and results are read only after
// the join.
TEST_F(PostgresConcurrency, TwoConnectionsStoringTheSameEntriesStoreEachOnce) {
    const int rounds = 5;
    const int entriesPerRound = 24;
    // Must divide entriesPerRound: storeAll cuts parts of exactly this length, and a shorter last
    // part would reach past the end of the list. Here 24 entries make three parts.
    const int batch = 8;
    const auto first = Open();
    const auto second = Open();
    ASSERT_TRUE(first && second);

    int storedTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<TStoredEntry> entries;
        for (int i = 0; i < entriesPerRound; ++i) {
            // Scores repeat every five entries, so 0 and 5 differ only in name and ids. The round
            // goes into the time, which makes every entry new in its round; otherwise the counts
            // of a later round would not reach 24.
            entries.push_back(Entry("Spieler " + std::to_string(i), 100 * round + i % 5,
                                    1700000000 + round, i, round));
        }
        // The other server has them in the opposite order: their transactions wait for each
        // other's rows, and may deadlock, which the store rides out.
        std::vector<TStoredEntry> reversed(entries.rbegin(), entries.rend());
        // A latch can be used only once, so each round makes its own. Neither side starts before
        // both have arrived, which makes their transactions likely to overlap.
        std::latch ready(2);
        // Runs in both threads at once, so each side passes its own store, count, flag and error
        // text. The first failed part ends the loop, and its error is copied at once.
        const auto storeAll = [&](TScoreStore& store, const std::vector<TStoredEntry>& list,
                                  int& count, bool& ok, std::string& error) {
            ready.arrive_and_wait();
            for (size_t start = 0; start < list.size() && ok; start += batch) {
                const std::vector<TStoredEntry> part(
                    list.begin() + static_cast<std::ptrdiff_t>(start),
                    list.begin() + static_cast<std::ptrdiff_t>(start + batch));
                int stored = 0;
                ok = StoreList(store, part, stored);
                if (!ok) error = store.LastError();
                count += stored;
            }
        };
        int firstCount = 0, secondCount = 0;
        bool firstOk = true, secondOk = true;
        std::string firstError, secondError;
        std::thread other([&] { storeAll(*second, reversed, secondCount, secondOk, secondError); });
        storeAll(*first, entries, firstCount, firstOk, firstError);
        // The join comes before the assertions because a failing ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the whole program.
        other.join();
        ASSERT_TRUE(firstOk) << firstError;
        ASSERT_TRUE(secondOk) << secondError;
        EXPECT_EQ(firstCount + secondCount, entriesPerRound) << "round " << round;
        storedTotal += firstCount + secondCount;
    }

    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(first->All(rows)) << first->LastError();
    EXPECT_EQ(rows.size(), static_cast<size_t>(rounds * entriesPerRound));
    // The five fields that make an entry unique. If any row were stored twice, the set would be
    // smaller than the 120 rows.
    std::set<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> distinct;
    for (const TStoredEntry& row : rows) {
        distinct.emplace(row.Name, row.Score, row.Timestamp, row.UID1, row.UID2);
    }
    EXPECT_EQ(distinct.size(), rows.size());
    EXPECT_EQ(storedTotal, rounds * entriesPerRound);
}

TEST_F(PostgresConcurrency, ServersWritingOverlappingBatchesInOppositeOrdersStoreEachEntryOnce) {
    const auto first = Open();
    const auto second = Open();
    ASSERT_TRUE(first && second);
    for (int round = 0; round < 5; ++round) {
        // Forty players' lists of ten, the first two games shared by each pair of players; the
        // other server has the same lists the other way round, each list reversed too.
        std::vector<std::vector<TStoredEntry>> lists, reversed;
        for (int player = 0; player < 40; ++player) {
            std::vector<TStoredEntry> list;
            for (int game = 0; game < 10; ++game) {
                // Rounds an odd player down to the even one before: players 6 and 7 both list
                // games 0 and 1 of owner 6. The same entry therefore also comes twice within one
                // StoreLists call, not just from both servers.
                const int owner = game < 2 ? player - player % 2 : player;
                list.push_back(Entry("Spieler " + std::to_string(owner), 1000 * round + game,
                                     1700000000 + round, owner, game));
            }
            lists.push_back(list);
            // Inserting at the front turns the order of the players round and the reverse
            // iterators that of the games, so the last entry of one server is the first of the
            // other.
            reversed.insert(reversed.begin(), {list.rbegin(), list.rend()});
        }
        std::latch ready(2);
        std::vector<int> firstCounts, secondCounts;
        bool secondOk = false;
        std::thread other([&] {
            ready.arrive_and_wait();
            secondOk = second->StoreLists(reversed, secondCounts);
        });
        ready.arrive_and_wait();
        const bool firstOk = first->StoreLists(lists, firstCounts);
        other.join();
        ASSERT_TRUE(firstOk) << first->LastError();
        ASSERT_TRUE(secondOk) << second->LastError();
        int total = 0;
        // StoreLists reports one count per list. An entry in several lists may count in only one
        // of them, on one server, or the total would pass 360.
        for (const int count : firstCounts) total += count;
        for (const int count : secondCounts) total += count;
        // Each player's own eight games, and two for each pair.
        EXPECT_EQ(total, 40 * 8 + 20 * 2) << "round " << round;
    }
    EXPECT_THAT(Query("SELECT count(*) FROM entries"), ElementsAre(std::to_string(5 * 360)));
    EXPECT_THAT(Query("SELECT count(DISTINCT (name, score, made_at, uid1, uid2)) FROM entries"),
                ElementsAre(std::to_string(5 * 360)));
}

TEST_F(PostgresConcurrency, AnEntryAnotherServerHasNotCommittedYetIsItsIfItCommits) {
    // Counts has one number for each list handed to StoreLists below: Anna and Bob, then Cleo.
    // After a COMMIT Bob is the other server's and the first list stored only Anna.
    const struct {
        const char* Ends;
        std::vector<int> Counts;
    } cases[] = {
        {"COMMIT", {1, 1}},
        // The other server's transaction fails: the entry is this batch's.
        {"ROLLBACK", {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ends);
        // A fresh database for each case, so that the three rows expected at the end are this
        // case's alone.
        Url = TPostgresCluster::Shared().NewDatabase();
        const auto store = Open();
        ASSERT_TRUE(store);
        const std::unique_ptr<PGconn, void (*)(PGconn*)> otherServer(PQconnectdb(Url.c_str()),
                                                                     PQfinish);
        const TStoredEntry bob = Entry("Bob", 400);
        // Takes Bob's time and ids from the entry itself, since all five key fields must match for
        // the two inserts to collide. The checksum is not part of the key and may differ.
        const std::string insert =
            "BEGIN; INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at)"
            " VALUES ('Bob', 400, " +
            std::to_string(bob.Timestamp) + ", " + std::to_string(bob.UID1) + ", " +
            std::to_string(bob.UID2) + ", 7, 0)";
        PQclear(PQexec(otherServer.get(), insert.c_str()));
        // The status is PQTRANS_INTRANS only if BEGIN and INSERT both worked; a failed INSERT
        // would leave the transaction in its error state.
        ASSERT_EQ(PQtransactionStatus(otherServer.get()), PQTRANS_INTRANS)
            << PQerrorMessage(otherServer.get());
        std::vector<int> counts;
        bool ok = false;
        // StoreLists blocks until the other transaction ends, so it needs a thread of its own
        // while this one ends that transaction.
        std::thread writer([&] {
            ok = store->StoreLists({{Entry("Anna", 500), bob}, {Entry("Cleo", 300)}}, counts);
        });
        // The batch waits for the other transaction, neither failing nor counting Bob yet.
        EXPECT_TRUE(WaitFor([&] {
            return Query("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                         " AND application_name = 'glitzerpost-server'") ==
                   std::vector<std::string>{"1"};
        }));
        PQclear(PQexec(otherServer.get(), c.Ends));
        writer.join();
        ASSERT_TRUE(ok) << store->LastError();
        EXPECT_EQ(counts, c.Counts);
        EXPECT_THAT(Query("SELECT count(*) FROM entries"), ElementsAre("3"));
    }
}
