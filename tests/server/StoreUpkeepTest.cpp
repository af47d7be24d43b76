// SQLite's upkeep moved off the writes: a connection that defers it never copies its log into
// the database file however much it commits, Upkeep on another connection does, and the
// server's upkeep thread runs it on its own and once more when it ends. The log stays bounded
// under steady writes and reads, and the thread keeps and logs what the upkeep finds wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ScratchSqlite.h"
#include "TestEntries.h"
#include "server/store/TStoreUpkeep.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

// More commits than SQLite lets its log grow to before it copies it on its own.
constexpr int COMMITS = 600;

class StoreUpkeep : public ScratchSqlite {
  protected:
    // One commit per game, as the writer makes them when one game comes at a time.
    static void Commit(TScoreStore& store, int games) {
        for (int game = 0; game < games; ++game) {
            int stored = 0;
            ASSERT_TRUE(StoreList(
                store, {Entry("Spieler " + std::to_string(game), 1000 + game, 1765800000 + game)},
                stored))
                << store.LastError();
            ASSERT_EQ(stored, 1);
        }
    }

    // The database file itself: with the log, only a copy from the log makes it grow.
    uintmax_t FileSize() const { return std::filesystem::file_size(Path); }
    uintmax_t LogSize() const {
        std::error_code missing;
        const uintmax_t size = std::filesystem::file_size(Path + "-wal", missing);
        return missing ? 0 : size;
    }

    static size_t Rows(TScoreStore& store) {
        std::vector<TStoredEntry> rows;
        EXPECT_TRUE(store.All(rows)) << store.LastError();
        return rows.size();
    }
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
            ASSERT_TRUE(writer->LeaveUpkeepToOthers());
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
    ASSERT_TRUE(writer->LeaveUpkeepToOthers());
    // A period no test waits for: only the last round can have copied the log.
    auto upkeep = std::make_unique<TStoreUpkeep>(Open(), 3600 * 1000);
    const uintmax_t before = FileSize();
    Commit(*writer, COMMITS);
    EXPECT_EQ(FileSize(), before);
    upkeep.reset();
    EXPECT_GT(FileSize(), before);
}

TEST_F(StoreUpkeep, TheLogStaysBoundedWhileWritesAndReadsGoOnWithoutPause) {
    // As the server runs them: the writer and a reader defer the upkeep to a thread of its
    // own, and the reader's short read transactions follow each other without a gap, so that
    // there is hardly ever a moment in which no reader is in the log.
    std::unique_ptr<TScoreStore> writer = Open();
    std::unique_ptr<TScoreStore> reader = Open();
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(writer->LeaveUpkeepToOthers());
    ASSERT_TRUE(reader->LeaveUpkeepToOthers());
    // Rounds closer together than the server's: this writer commits far faster than a server
    // whose writes wait for its clients, and the bound is for what grows between two rounds.
    auto upkeep = std::make_unique<TStoreUpkeep>(Open(), 20);
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::thread reading([&] {
        std::vector<TStoredEntry> rows;
        while (writing) {
            // The game's table, as the server reads it every second and after writes.
            if (!reader->Best(10, INT64_MIN, INT64_MAX, rows)) return;
            ++reads;
        }
    });

    // Three times the restart's size: a machine busy with other work may let the log grow past
    // it for a while, but never on and on as it did without restarts.
    const uintmax_t bound = 3 * uintmax_t(TSqliteStore::LOG_RESTART_BYTES);
    // Some 12 KB of log a game: about 570 MB in all, three times the bound, unless the log is
    // restarted.
    constexpr int GAMES = 48000;
    uintmax_t largest = 0;
    int game = 0;
    bool storing = true;
    for (; game < GAMES && largest <= bound && storing; ++game) {
        const TStoredEntry entry =
            Entry("Dauerläufer " + std::to_string(game % 100), game, 1765800000 + game);
        int stored = 0;
        storing = StoreList(*writer, {entry}, stored);
        const uintmax_t size = LogSize();
        largest = std::max(largest, size);
    }
    writing = false;
    reading.join();
    upkeep.reset();
    ASSERT_TRUE(storing) << writer->LastError();
    EXPECT_GT(reads.load(), 0);
    ASSERT_LE(largest, bound) << "the log grew to " << largest << " bytes in " << game << " games";
    EXPECT_EQ(Rows(*writer), size_t(GAMES));
}

TEST_F(StoreUpkeep, ALogGrownPastWhatIsKeptIsCutBackWhenItStartsAgain) {
    // As after a long while without upkeep (a reader that held on): far more log than is kept.
    std::unique_ptr<TScoreStore> writer = Open();
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->LeaveUpkeepToOthers());
    const uintmax_t kept = uintmax_t(TSqliteStore::LOG_KEPT_BYTES);
    int game = 0;
    while (LogSize() <= kept + kept / 4) {
        const TStoredEntry entry =
            Entry("Vorrat " + std::to_string(game % 100), game, 1765800000 + game);
        int stored = 0;
        ASSERT_TRUE(StoreList(*writer, {entry}, stored)) << writer->LastError();
        ++game;
    }
    std::unique_ptr<TScoreStore> upkeep = Open();
    ASSERT_TRUE(upkeep);
    upkeep->Upkeep();
    // The commit that starts the log anew cuts the file back, not just writes over it.
    Commit(*writer, 1);
    EXPECT_LE(LogSize(), kept);
    EXPECT_EQ(Rows(*upkeep), size_t(game + 1));
}

// A store that counts its rounds of upkeep.
class TCountingStore : public TScoreStore {
  public:
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override {
        stored.assign(lists.size(), 0);
        return true;
    }
    bool Best(int, int64_t, int64_t, std::vector<TStoredEntry>&) override { return true; }
    bool SetHidden(int64_t, bool, bool& found) override {
        found = false;
        return true;
    }
    bool All(std::vector<TStoredEntry>&) override { return true; }
    bool RemoveEntries(const std::vector<TEntryKey>&, int& removed) override {
        removed = 0;
        return true;
    }
    bool RecordingOf(int64_t, std::string&, bool& found) override {
        found = false;
        return true;
    }
    std::string LastError() const override { return ""; }
    void Upkeep() override {
        const std::lock_guard<std::mutex> hold(Lock);
        ++Rounds;
        Counted.notify_all();
    }
    std::string Trouble() const override {
        const std::lock_guard<std::mutex> hold(Lock);
        return Said;
    }

    bool WaitForRounds(int rounds) {
        std::unique_lock<std::mutex> hold(Lock);
        return Counted.wait_for(hold, std::chrono::seconds(30), [&] { return Rounds >= rounds; });
    }
    // Waits until the upkeep has taken in what its store says now: a round that starts
    // after this call has asked for it.
    bool WaitForRoundsAfter(int more) {
        int now = 0;
        {
            const std::lock_guard<std::mutex> hold(Lock);
            now = Rounds;
        }
        return WaitForRounds(now + 1 + more);
    }
    void Say(const std::string& trouble) {
        const std::lock_guard<std::mutex> hold(Lock);
        Said = trouble;
    }

  private:
    mutable std::mutex Lock;
    std::condition_variable Counted;
    int Rounds = 0;
    std::string Said;
};

TEST(StoreUpkeepThread, RunsAgainAndAgainWhileNothingElseHappens) {
    auto store = std::make_unique<TCountingStore>();
    TCountingStore& counting = *store;
    TStoreUpkeep upkeep(std::move(store), 5);
    EXPECT_TRUE(counting.WaitForRounds(3));
}

TEST(StoreUpkeepThread, KeepsTheTroubleAndLogsItOnceWhenItStartsAndOnceWhenItEnds) {
    auto store = std::make_unique<TCountingStore>();
    TCountingStore& counting = *store;
    TStoreUpkeep upkeep(std::move(store), 1);
    EXPECT_EQ(upkeep.Trouble(), "");
    testing::internal::CaptureStderr();
    counting.Say("die Platte ist voll");
    // Many rounds that find the same trouble.
    ASSERT_TRUE(counting.WaitForRoundsAfter(5));
    EXPECT_EQ(upkeep.Trouble(), "die Platte ist voll");
    counting.Say("");
    ASSERT_TRUE(counting.WaitForRoundsAfter(5));
    EXPECT_EQ(upkeep.Trouble(), "");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "glitzerpost-server: database trouble: die Platte ist voll\n"
                   "glitzerpost-server: database trouble over: die Platte ist voll\n");
}

} // namespace
