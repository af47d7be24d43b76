// The server's memory in front of its database connections: what it spares the database,
// and that a player still finds the entry just sent, whatever the memory holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <unistd.h>

#include "TestEntries.h"
#include "server/store/TCachedStore.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

constexpr int64_t ALL_FROM = std::numeric_limits<int64_t>::min();
constexpr int64_t ALL_UNTIL = std::numeric_limits<int64_t>::max();

// A real SQLite connection that counts what it is asked.
class TCountingStore : public TScoreStore {
  public:
    explicit TCountingStore(std::unique_ptr<TScoreStore> inner) : Inner(std::move(inner)) {}
    bool Store(const std::vector<TStoredEntry>& entries, int& stored) override {
        ++Stores;
        EntriesAsked += int(entries.size());
        return Inner->Store(entries, stored);
    }
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        ++Bests;
        return Inner->Best(count, from, until, rows);
    }
    bool SetHidden(int64_t id, bool hidden, bool& found) override {
        return Inner->SetHidden(id, hidden, found);
    }
    bool All(std::vector<TStoredEntry>& rows) override { return Inner->All(rows); }
    std::string LastError() const override { return Inner->LastError(); }

    int Stores = 0;
    int EntriesAsked = 0;
    int Bests = 0;

  private:
    std::unique_ptr<TScoreStore> Inner;
};

// A database file of the test's own and a server's memory with a clock the test moves.
class StoreMemory : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glitzerpost-memory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Directory = pattern;
        First = Connect();
        Second = Connect();
    }
    void TearDown() override {
        First.reset();
        Second.reset();
        std::filesystem::remove_all(Directory);
    }
    // One more of the server's connections, counted.
    std::unique_ptr<TCachedStore> Connect(TCountingStore** counted = nullptr) {
        std::string error;
        auto inner = OpenSqliteStore(Directory + "/scores.sqlite", error);
        EXPECT_TRUE(inner) << error;
        auto counting = std::make_unique<TCountingStore>(std::move(inner));
        if (counted) *counted = counting.get();
        return std::make_unique<TCachedStore>(std::move(counting), Memory, [this] { return Now; });
    }
    // The table as a game's reply would carry it, through `store`.
    std::vector<std::string> Table(TScoreStore& store) {
        std::vector<TStoredEntry> rows;
        EXPECT_TRUE(store.Best(10, ALL_FROM, ALL_UNTIL, rows)) << store.LastError();
        return Names(rows);
    }
    // Another server on the same database: a connection without this server's memory.
    std::unique_ptr<TScoreStore> Elsewhere() {
        std::string error;
        auto store = OpenSqliteStore(Directory + "/scores.sqlite", error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string Directory;
    TStoreMemory Memory;
    int64_t Now = 5000;
    std::unique_ptr<TCachedStore> First, Second;
};

TEST_F(StoreMemory, AListSentAgainDoesNotReachTheDatabase) {
    TCountingStore* counted = nullptr;
    auto store = Connect(&counted);
    const std::vector<TStoredEntry> list = {Entry("Anna", 500), Entry("Bob", 300)};
    int stored = 0;
    ASSERT_TRUE(store->Store(list, stored));
    EXPECT_EQ(stored, 2);
    ASSERT_TRUE(store->Store(list, stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(counted->Stores, 1) << "a list known whole went to the database again";

    // The same list with one new entry: only that one is asked about. Another thread's
    // connection shares what is known.
    TCountingStore* other = nullptr;
    auto otherStore = Connect(&other);
    std::vector<TStoredEntry> grown = list;
    grown.push_back(Entry("Carl", 100));
    ASSERT_TRUE(otherStore->Store(grown, stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(other->EntriesAsked, 1);
}

TEST_F(StoreMemory, AnEntryDifferingInAnyPartOfItsKeyIsNotTakenForAKnownOne) {
    int stored = 0;
    ASSERT_TRUE(First->Store({Entry("Anna", 500, 1700000000, 11, 22)}, stored));
    const TStoredEntry others[] = {
        Entry("anna", 500, 1700000000, 11, 22), Entry("Anna", 501, 1700000000, 11, 22),
        Entry("Anna", 500, 1700000001, 11, 22), Entry("Anna", 500, 1700000000, 12, 22),
        Entry("Anna", 500, 1700000000, 11, 23),
    };
    for (const TStoredEntry& other : others) {
        ASSERT_TRUE(First->Store({other}, stored));
        EXPECT_EQ(stored, 1) << other.Name << " " << other.Score << " " << other.Timestamp << " "
                             << other.UID1 << " " << other.UID2;
    }
    std::vector<TStoredEntry> all;
    ASSERT_TRUE(First->All(all));
    EXPECT_EQ(all.size(), 6u);
}

TEST_F(StoreMemory, ThePlayerFindsTheEntryJustSentInTheTable) {
    int stored = 0;
    std::vector<TStoredEntry> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Entry("P" + std::to_string(i), 1000 - 10 * i));
    ASSERT_TRUE(First->Store(ten, stored));
    ASSERT_EQ(Table(*First).size(), 10u);
    ASSERT_EQ(Table(*Second).back(), "P9"); // kept now, for both threads

    // Into the table through the other thread: at once, on both.
    ASSERT_TRUE(Second->Store({Entry("Neu", 995)}, stored));
    EXPECT_EQ(Table(*First)[1], "Neu");
    EXPECT_EQ(Table(*Second)[1], "Neu");
    // Tying the last row: it ranks after it, and the table still ends with P8.
    ASSERT_TRUE(First->Store({Entry("Gleich", 920)}, stored));
    EXPECT_EQ(Table(*Second).back(), "P8");
}

TEST_F(StoreMemory, AListAnotherServerStoredAMomentAgoIsInItsPlayersTable) {
    int stored = 0;
    ASSERT_TRUE(First->Store({Entry("Anna", 500)}, stored));
    ASSERT_EQ(Table(*First), std::vector<std::string>{"Anna"});
    // The player's list reached the other server first (round robin), then comes here:
    // nothing is new to the database, but the table kept here is older than the entry.
    auto other = Elsewhere();
    ASSERT_TRUE(other->Store({Entry("Bob", 900)}, stored));
    ASSERT_TRUE(First->Store({Entry("Bob", 900)}, stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(Table(*First), (std::vector<std::string>{"Bob", "Anna"}));
}

TEST_F(StoreMemory, AnEntryBelowTheTableLeavesTheKeptTableInUse) {
    TCountingStore* counted = nullptr;
    auto store = Connect(&counted);
    int stored = 0;
    std::vector<TStoredEntry> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Entry("P" + std::to_string(i), 1000 - 10 * i));
    ASSERT_TRUE(store->Store(ten, stored));
    Table(*store);
    const int reads = counted->Bests;
    ASSERT_TRUE(store->Store({Entry("Klein", 5)}, stored));
    ASSERT_EQ(stored, 1);
    Table(*store);
    Table(*store);
    EXPECT_EQ(counted->Bests, reads) << "an entry that cannot be in the table dropped it";
}

TEST_F(StoreMemory, ChangesMadeElsewhereShowOnceTheKeptTableIsOld) {
    int stored = 0;
    ASSERT_TRUE(First->Store({Entry("Anna", 500)}, stored));
    ASSERT_EQ(Table(*First), std::vector<std::string>{"Anna"});

    // Another server stores a better entry, and the operator hides Anna.
    auto other = Elsewhere();
    ASSERT_TRUE(other->Store({Entry("Bob", 900)}, stored));
    std::vector<TStoredEntry> all;
    ASSERT_TRUE(other->All(all));
    bool found = false;
    ASSERT_TRUE(other->SetHidden(all.front().Id, true, found));
    ASSERT_TRUE(found);

    Now += TStoreMemory::TABLE_MAX_AGE_MILLIS - 1;
    EXPECT_EQ(Table(*First), std::vector<std::string>{"Anna"}) << "kept less long than said";
    Now += 1;
    EXPECT_EQ(Table(*First), std::vector<std::string>{"Bob"});
    // A clock that goes back does not make an old table young.
    Now -= 10 * TStoreMemory::TABLE_MAX_AGE_MILLIS;
    ASSERT_TRUE(other->SetHidden(all.front().Id, false, found));
    EXPECT_EQ(Table(*First), (std::vector<std::string>{"Bob", "Anna"}));
}

TEST(TableCache, ATableReadBeforeAWriteIsNotKept) {
    TTableCache cache(1000);
    std::vector<TStoredEntry> rows = {Entry("Alt", 100)};
    // A thread starts reading the table; meanwhile another stores an entry that belongs in it.
    const uint64_t generation = cache.Generation();
    cache.Stored({Entry("Neu", 200)});
    cache.Put(10, rows, 0, generation);
    EXPECT_FALSE(cache.Get(10, 1, rows)) << "a table from before the write was kept";
    // Read again after the write: kept. Only for the length it was read for.
    cache.Put(10, rows, 0, cache.Generation());
    EXPECT_TRUE(cache.Get(10, 1, rows));
    EXPECT_FALSE(cache.Get(100, 1, rows));
}

TEST(KnownEntries, StaysBoundedAndKeepsWhatIsInUse) {
    constexpr size_t capacity = 100;
    TKnownEntries known(capacity);
    const TStoredEntry kept = Entry("Stammspieler", 1);
    known.Add(kept);
    for (int i = 0; i < 1000; ++i) {
        known.Add(Entry("Spieler", 1000 + i));
        // A player who plays on sends this entry again and again.
        if (i % 50 == 0) {
            EXPECT_TRUE(known.Knows(kept)) << "forgotten after " << i;
        }
        EXPECT_LE(known.Size(), 2 * capacity);
    }
    EXPECT_TRUE(known.Knows(Entry("Spieler", 1999)));
    EXPECT_FALSE(known.Knows(Entry("Spieler", 1000))) << "the oldest were never let go";
}

} // namespace
