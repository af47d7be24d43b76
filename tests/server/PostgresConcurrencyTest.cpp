// Two servers on one database storing the same entries at the same moment, each through its
// own connection: every entry is stored once, and the counts they report add up.
#include <gmock/gmock.h>

#include <algorithm>
#include <latch>
#include <set>
#include <thread>
#include <tuple>

#include "PostgresTest.h"

using PostgresConcurrency = PostgresTest;

TEST_F(PostgresConcurrency, TwoConnectionsStoringTheSameEntriesStoreEachOnce) {
    const int rounds = 5;
    const int entriesPerRound = 24;
    const int batch = 8;
    const auto first = Open();
    const auto second = Open();
    ASSERT_TRUE(first && second);

    int storedTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<TStoredEntry> entries;
        for (int i = 0; i < entriesPerRound; ++i) {
            entries.push_back(Entry("Spieler " + std::to_string(i), 100 * round + i % 5,
                                    1700000000 + round, i, round));
        }
        // The other server has them in the opposite order: their transactions wait for each
        // other's rows, and may deadlock, which the store rides out.
        std::vector<TStoredEntry> reversed(entries.rbegin(), entries.rend());
        std::latch ready(2);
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
        other.join();
        ASSERT_TRUE(firstOk) << firstError;
        ASSERT_TRUE(secondOk) << secondError;
        EXPECT_EQ(firstCount + secondCount, entriesPerRound) << "round " << round;
        storedTotal += firstCount + secondCount;
    }

    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(first->All(rows)) << first->LastError();
    EXPECT_EQ(rows.size(), static_cast<size_t>(rounds * entriesPerRound));
    std::set<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> distinct;
    for (const TStoredEntry& row : rows) {
        distinct.emplace(row.Name, row.Score, row.Timestamp, row.UID1, row.UID2);
    }
    EXPECT_EQ(distinct.size(), rows.size());
    EXPECT_EQ(storedTotal, rounds * entriesPerRound);
}
