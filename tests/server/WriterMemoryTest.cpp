// The writer's memory of the entries it knows stored: what it spares the database, and that a
// player still finds the entry just sent in the kept table, whatever the memory holds.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "ScratchSqlite.h"
#include "TForwardingStore.h"
#include "TestEntries.h"
#include "server/exchange/TEntryWriter.h"
#include "server/exchange/TKnownEntries.h"
#include "server/exchange/TTableKeeper.h"

namespace {

// A real SQLite connection that counts what it is asked.
class TCountingStore : public TForwardingStore {
  public:
    using TForwardingStore::TForwardingStore;
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override {
        ++Writes;
        for (const auto& list : lists) EntriesAsked += int(list.size());
        return TForwardingStore::StoreLists(lists, stored);
    }
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        ++Bests;
        return TForwardingStore::Best(count, from, until, rows);
    }

    std::atomic<int> Writes{0};
    std::atomic<int> EntriesAsked{0};
    std::atomic<int> Bests{0};
};

// The server's writer on a database file of the test's own, counted, and the tables it keeps
// up to date on a connection of their own.
class WriterMemory : public ScratchSqlite {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScratchSqlite::SetUp());
        std::unique_ptr<TScoreStore> reading = Open();
        ASSERT_TRUE(reading);
        Tables = std::make_unique<TTableKeeper>(std::move(reading));
        std::string error;
        ASSERT_TRUE(Tables->Start(error)) << error;
        std::unique_ptr<TScoreStore> writing = Open();
        ASSERT_TRUE(writing);
        auto counting = std::make_unique<TCountingStore>(std::move(writing));
        Counted = counting.get();
        Writer = std::make_unique<TEntryWriter>(std::move(counting), Tables.get());
    }
    void TearDown() override {
        Writer.reset();
        Tables.reset();
        ScratchSqlite::TearDown();
    }
    // Hands a list to the writer as the game's POST does: how many of its entries were new
    // once it is stored, -1 when it is not.
    int Submit(const std::vector<TStoredEntry>& list) {
        std::promise<int> outcome;
        std::future<int> told = outcome.get_future();
        Writer->Submit(list, [&outcome](bool ok, int stored, const std::string&) {
            outcome.set_value(ok ? stored : -1);
        });
        return told.get();
    }
    // The table as a game's reply carries it.
    std::vector<std::string> Table() const { return Names(Tables->GameRows()); }
    static std::vector<TStoredEntry> TopTen() {
        std::vector<TStoredEntry> ten;
        for (int i = 0; i < 10; ++i) ten.push_back(Entry("P" + std::to_string(i), 1000 - 10 * i));
        return ten;
    }

    std::unique_ptr<TTableKeeper> Tables;
    TCountingStore* Counted = nullptr;
    std::unique_ptr<TEntryWriter> Writer;
};

TEST_F(WriterMemory, AListSentAgainDoesNotReachTheDatabase) {
    const std::vector<TStoredEntry> list = {Entry("Anna", 500), Entry("Bob", 300)};
    EXPECT_EQ(Submit(list), 2);
    EXPECT_EQ(Submit(list), 0);
    EXPECT_EQ(Counted->Writes, 1) << "a list known whole went to the database again";

    // The same list with one new entry: only that one goes to the database.
    std::vector<TStoredEntry> grown = list;
    grown.push_back(Entry("Carl", 100));
    EXPECT_EQ(Submit(grown), 1);
    EXPECT_EQ(Counted->EntriesAsked, 2 + 1);
}

TEST_F(WriterMemory, AnEntryDifferingInAnyPartOfItsKeyIsNotTakenForAKnownOne) {
    ASSERT_EQ(Submit({Entry("Anna", 500, 1700000000, 11, 22)}), 1);
    const TStoredEntry others[] = {
        Entry("anna", 500, 1700000000, 11, 22), Entry("Anna", 501, 1700000000, 11, 22),
        Entry("Anna", 500, 1700000001, 11, 22), Entry("Anna", 500, 1700000000, 12, 22),
        Entry("Anna", 500, 1700000000, 11, 23),
    };
    for (const TStoredEntry& other : others) {
        EXPECT_EQ(Submit({other}), 1) << other.Name << " " << other.Score << " " << other.Timestamp
                                      << " " << other.UID1 << " " << other.UID2;
    }
    std::vector<TStoredEntry> all;
    ASSERT_TRUE(Open()->All(all));
    EXPECT_EQ(all.size(), 6u);
}

TEST_F(WriterMemory, ThePlayerFindsTheEntryJustSentInTheTable) {
    ASSERT_EQ(Submit(TopTen()), 10);
    ASSERT_EQ(Table().size(), 10u);
    // Into the table as soon as the player is told.
    ASSERT_EQ(Submit({Entry("Neu", 995)}), 1);
    EXPECT_EQ(Table()[1], "Neu");
    // Tying the last row: it ranks after it, and the table still ends with P8.
    ASSERT_EQ(Submit({Entry("Gleich", 920)}), 1);
    EXPECT_EQ(Table().back(), "P8");
}

TEST_F(WriterMemory, AListAnotherServerStoredAMomentAgoIsInItsPlayersTable) {
    ASSERT_EQ(Submit({Entry("Anna", 500)}), 1);
    ASSERT_EQ(Table(), std::vector<std::string>{"Anna"});
    // The player's list reached the other server first (round robin), then comes here:
    // nothing is new to the database, but the table kept here is older than the entry.
    int stored = 0;
    ASSERT_TRUE(StoreList(*Open(), {Entry("Bob", 900)}, stored));
    EXPECT_EQ(Submit({Entry("Bob", 900)}), 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"Bob", "Anna"}));
}

TEST_F(WriterMemory, AnEntryBelowTheTableLeavesTheKeptTableAsItIs) {
    ASSERT_EQ(Submit(TopTen()), 10);
    const int reads = Counted->Bests;
    ASSERT_EQ(Submit({Entry("Klein", 5)}), 1);
    EXPECT_EQ(Counted->Bests, reads) << "an entry that cannot be in the table had it read again";
    EXPECT_EQ(Table().back(), "P9");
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
