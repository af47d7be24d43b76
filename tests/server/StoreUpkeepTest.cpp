// SQLite's upkeep moved off the writes: a connection that defers it never copies its log into
// the database file however much it commits, Upkeep on another connection does, and the
// server's upkeep thread runs it on its own and once more when it ends.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "server/TSqliteStore.h"
#include "server/TStoreUpkeep.h"

namespace {

// More commits than SQLite lets its log grow to before it copies it on its own.
constexpr int COMMITS = 600;

class StoreUpkeep : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glitzerpost-upkeep-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Directory = pattern;
        Path = Directory + "/scores.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Directory, ignored);
    }

    std::unique_ptr<TScoreStore> Open() {
        std::string error;
        std::unique_ptr<TScoreStore> store = OpenSqliteStore(Path, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // One commit per game, as the writer makes them when one game comes at a time.
    static void Commit(TScoreStore& store, int games) {
        for (int game = 0; game < games; ++game) {
            TStoredEntry entry;
            entry.Name = "Spieler " + std::to_string(game);
            entry.Score = 1000 + game;
            entry.Timestamp = 1765800000 + game;
            int stored = 0;
            ASSERT_TRUE(store.Store({entry}, stored)) << store.LastError();
            ASSERT_EQ(stored, 1);
        }
    }

    // The database file itself: with the log, only a copy from the log makes it grow.
    uintmax_t FileSize() const { return std::filesystem::file_size(Path); }

    static size_t Rows(TScoreStore& store) {
        std::vector<TStoredEntry> rows;
        EXPECT_TRUE(store.All(rows)) << store.LastError();
        return rows.size();
    }

    std::string Directory;
    std::string Path;
};

TEST_F(StoreUpkeep, CommitsThatDeferItLeaveTheFileAloneUntilUpkeepCopiesTheLog) {
    struct TCase {
        const char* Name;
        bool Deferred;
    };
    for (const TCase& c : {TCase{"copies as it commits", false}, TCase{"deferred", true}}) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        std::unique_ptr<TScoreStore> writer = Open();
        ASSERT_TRUE(writer);
        if (c.Deferred) {
            ASSERT_TRUE(writer->DeferUpkeep());
        }
        const uintmax_t before = FileSize();
        Commit(*writer, COMMITS);
        if (!c.Deferred) {
            EXPECT_GT(FileSize(), before);
            continue;
        }
        EXPECT_EQ(FileSize(), before);
        std::unique_ptr<TScoreStore> upkeep = Open();
        ASSERT_TRUE(upkeep);
        upkeep->Upkeep();
        EXPECT_GT(FileSize(), before);
        // Everything committed is there, for every connection.
        EXPECT_EQ(Rows(*upkeep), size_t(COMMITS));
        EXPECT_EQ(Rows(*writer), size_t(COMMITS));
    }
}

TEST_F(StoreUpkeep, TheThreadRunsItOnceMoreWhenItEnds) {
    std::unique_ptr<TScoreStore> writer = Open();
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->DeferUpkeep());
    // A period no test waits for: only the last round can have copied the log.
    auto upkeep = std::make_unique<TStoreUpkeep>(Open(), 3600 * 1000);
    const uintmax_t before = FileSize();
    Commit(*writer, COMMITS);
    EXPECT_EQ(FileSize(), before);
    upkeep.reset();
    EXPECT_GT(FileSize(), before);
}

// A store that counts its rounds of upkeep.
class TCountingStore : public TScoreStore {
  public:
    bool Store(const std::vector<TStoredEntry>&, int& stored) override {
        stored = 0;
        return true;
    }
    bool Best(int, int64_t, int64_t, std::vector<TStoredEntry>&) override { return true; }
    bool SetHidden(int64_t, bool, bool& found) override {
        found = false;
        return true;
    }
    bool All(std::vector<TStoredEntry>&) override { return true; }
    std::string LastError() const override { return ""; }
    void Upkeep() override {
        const std::lock_guard<std::mutex> hold(Lock);
        ++Rounds;
        Counted.notify_all();
    }

    bool WaitForRounds(int rounds) {
        std::unique_lock<std::mutex> hold(Lock);
        return Counted.wait_for(hold, std::chrono::seconds(30), [&] { return Rounds >= rounds; });
    }

  private:
    std::mutex Lock;
    std::condition_variable Counted;
    int Rounds = 0;
};

TEST(StoreUpkeepThread, RunsAgainAndAgainWhileNothingElseHappens) {
    auto store = std::make_unique<TCountingStore>();
    TCountingStore& counting = *store;
    TStoreUpkeep upkeep(std::move(store), 5);
    EXPECT_TRUE(counting.WaitForRounds(3));
}

} // namespace
