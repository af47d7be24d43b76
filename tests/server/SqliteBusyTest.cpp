// The SQLite file held by another connection's write (a moderation command, another thread's
// long commit): a store waits as long as its time-out says, then fails instead of holding the
// request longer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "ScratchSqlite.h"
#include "TestEntries.h"
#include "server/OpenScoreStore.h"
#include "server/store/TScoreStore.h"

using std::chrono::milliseconds;

using SqliteBusy = ScratchSqlite;

TEST_F(SqliteBusy, AStoreWaitsForAnotherWriterAsLongAsItsTimeOutThenFails) {
    for (const int timeoutMillis : {300, 1200}) {
        SCOPED_TRACE(timeoutMillis);
        std::filesystem::remove(Path);
        std::string error;
        // Through the server's own way of opening: the setting reaches SQLite.
        const std::unique_ptr<TScoreStore> store = OpenScoreStore(Path, timeoutMillis, error);
        ASSERT_TRUE(store) << error;

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(Path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const TStoredEntry entry = Entry("Anna", 100);
        int stored = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(StoreList(*store, {entry}, stored));
        const auto took = std::chrono::steady_clock::now() - start;
        // SQLite's own sleeps end near the time-out; the margins are for a loaded machine.
        EXPECT_GE(took, milliseconds(timeoutMillis * 8 / 10));
        EXPECT_LT(took, milliseconds(timeoutMillis + 1500));
        EXPECT_NE(store->LastError().find("locked"), std::string::npos) << store->LastError();

        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(StoreList(*store, {entry}, stored)) << store->LastError();
        EXPECT_EQ(stored, 1);
    }
}
