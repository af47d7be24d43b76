// What the PostgreSQL store keeps and gives back: names byte for byte, each entry once, the
// best in order, hidden ones left out, and nothing of a batch that fails.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "WaitFor.h"

using PostgresStore = PostgresTest;
using ::testing::ElementsAre;

namespace {

// The name of every code the game can send, 1 to 255, as UTF-8.
std::string EveryCode() {
    std::string name;
    for (unsigned code = 1; code < 256; ++code) {
        if (code < 0x80) {
            name += static_cast<char>(code);
        } else {
            name += static_cast<char>(0xC0 | (code >> 6));
            name += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return name;
}

} // namespace

TEST_F(PostgresStore, NamesComeBackExactlyAsTheyWereSent) {
    const std::vector<std::string> names = {
        "O'Brien",
        "\"Anführungszeichen\"",
        "back\\slash \\\\ \\'",
        "'; DROP TABLE entries; --",
        "Robert'); DELETE FROM entries WHERE ('1' = '1",
        "$1 $2::text",
        // What an array of names would read otherwise: a null, blanks trimmed, more elements.
        "NULL",
        "  zwei Blanks  ",
        "{a,b}",
        "J\xC3\xBCrgen \xC3\xA4", // ü and ä
        "Preis \xC2\xAC",         // the euro sign as the game keeps it: code 172
        EveryCode(),
        "",
    };
    std::vector<TStoredEntry> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        entries.push_back(Entry(names[i], static_cast<int32_t>(1000 - i)));
    }
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, entries, stored)) << store->LastError();
    EXPECT_EQ(stored, static_cast<int>(names.size()));

    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->All(rows)) << store->LastError();
    EXPECT_EQ(Names(rows), names);
    ASSERT_TRUE(store->Best(100, 0, std::numeric_limits<int64_t>::max(), rows));
    EXPECT_EQ(Names(rows), names);
    // The characters, not only the bytes, arrived: the database counts ä as one.
    EXPECT_THAT(Query("SELECT length(name) FROM entries WHERE score = 991"), ElementsAre("8"));
    EXPECT_THAT(Query("SELECT count(*) FROM entries"), ElementsAre(std::to_string(names.size())));
}

TEST_F(PostgresStore, AnEntryIsNewWhenAnyOfItsFiveKeysDiffers) {
    const TStoredEntry first = Entry("Anna", 100, 1700000000, 11, 22, 5);
    const struct {
        const char* Why;
        TStoredEntry Sent;
        int New;
    } cases[] = {
        {"the same entry", first, 0},
        {"another checksum only", Entry("Anna", 100, 1700000000, 11, 22, 6), 0},
        {"another name", Entry("anna", 100, 1700000000, 11, 22, 5), 1},
        {"another score", Entry("Anna", 101, 1700000000, 11, 22, 5), 1},
        {"another time", Entry("Anna", 100, 1700000001, 11, 22, 5), 1},
        {"another game start", Entry("Anna", 100, 1700000000, 12, 22, 5), 1},
        {"another game end", Entry("Anna", 100, 1700000000, 11, 23, 5), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Url = TPostgresCluster::Shared().NewDatabase();
        const auto store = Open();
        ASSERT_TRUE(store);
        int stored = 0;
        ASSERT_TRUE(StoreList(*store, {first}, stored)) << store->LastError();
        ASSERT_EQ(stored, 1);
        ASSERT_TRUE(StoreList(*store, {c.Sent}, stored)) << store->LastError();
        EXPECT_EQ(stored, c.New);
        // Twice in one batch is once.
        ASSERT_TRUE(StoreList(*store, {c.Sent, c.Sent}, stored)) << store->LastError();
        EXPECT_EQ(stored, 0);
        std::vector<TStoredEntry> rows;
        ASSERT_TRUE(store->All(rows));
        EXPECT_EQ(rows.size(), static_cast<size_t>(1 + c.New));
        EXPECT_EQ(rows[0].Checksum, 5) << "the first one stays as it was";
    }
}

TEST(PostgresStoreFields, EveryFieldKeepsItsWholeRange) {
    const int32_t low = std::numeric_limits<int32_t>::min();
    const int32_t high = std::numeric_limits<int32_t>::max();
    const std::vector<TStoredEntry> entries = {Entry("low", low, low, low, low, low),
                                               Entry("high", high, high, high, high, high)};
    const auto store = FreshPostgresStore();
    ASSERT_TRUE(store);
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, entries, stored)) << store->LastError();
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->Best(10, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max(), rows))
        << store->LastError();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [row, sent] :
         {std::pair{rows[0], entries[1]}, std::pair{rows[1], entries[0]}}) {
        EXPECT_EQ(row.Name, sent.Name);
        EXPECT_EQ(row.Score, sent.Score);
        EXPECT_EQ(row.Timestamp, sent.Timestamp);
        EXPECT_EQ(row.UID1, sent.UID1);
        EXPECT_EQ(row.UID2, sent.UID2);
        EXPECT_EQ(row.Checksum, sent.Checksum);
        EXPECT_FALSE(row.Hidden);
    }
}

TEST_F(PostgresStore, TheBestComeByScoreThenByWhenStoredWithinTheirTime) {
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 0;
    // Stored in two calls: among the equal scores, the order of storing counts.
    ASSERT_TRUE(StoreList(*store, {Entry("B", 200, 1000), Entry("A", 300, 1001)}, stored));
    ASSERT_TRUE(StoreList(
        *store, {Entry("C", 200, 999), Entry("D", 100, 2000), Entry("E", 200, 1500)}, stored));
    const struct {
        const char* Why;
        int Count;
        int64_t From, Until;
        std::vector<std::string> Names;
    } cases[] = {
        {"everything", 10, 0, 5000, {"A", "B", "C", "E", "D"}},
        {"the first three", 3, 0, 5000, {"A", "B", "C"}},
        {"from is inside, until is outside", 10, 1000, 2000, {"A", "B", "E"}},
        {"an empty window", 10, 1500, 1500, {}},
        {"nothing asked for", 0, 0, 5000, {}},
        {"a negative count", -1, 0, 5000, {}},
        {"the widest window",
         10,
         std::numeric_limits<int64_t>::min(),
         std::numeric_limits<int64_t>::max(),
         {"A", "B", "C", "E", "D"}},
    };
    for (const auto& c : cases) {
        std::vector<TStoredEntry> rows = {Entry("left over", 1)};
        ASSERT_TRUE(store->Best(c.Count, c.From, c.Until, rows)) << store->LastError();
        EXPECT_EQ(Names(rows), c.Names) << c.Why;
    }
}

TEST_F(PostgresStore, AHiddenEntryLeavesTheBestButNotTheOperatorsList) {
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, {Entry("A", 300), Entry("B", 200), Entry("C", 100)}, stored));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->All(rows));
    ASSERT_EQ(rows.size(), 3u);
    const int64_t b = rows[1].Id;

    bool found = false;
    ASSERT_TRUE(store->SetHidden(b, true, found)) << store->LastError();
    EXPECT_TRUE(found);
    ASSERT_TRUE(store->Best(10, 0, std::numeric_limits<int64_t>::max(), rows));
    EXPECT_THAT(Names(rows), ElementsAre("A", "C"));
    ASSERT_TRUE(store->All(rows));
    EXPECT_THAT(Names(rows), ElementsAre("A", "B", "C"));
    EXPECT_TRUE(rows[1].Hidden);
    EXPECT_FALSE(rows[0].Hidden);

    ASSERT_TRUE(store->SetHidden(b, false, found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(store->Best(10, 0, std::numeric_limits<int64_t>::max(), rows));
    EXPECT_THAT(Names(rows), ElementsAre("A", "B", "C"));

    found = true;
    ASSERT_TRUE(store->SetHidden(b + 1000, true, found)) << store->LastError();
    EXPECT_FALSE(found);
}

TEST_F(PostgresStore, ABatchThatFailsStoresNothingAndTheStoreGoesOn) {
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 7;
    // A byte that is no UTF-8 gets past no UTF-8 database: the second entry fails after the
    // first went in, and takes it back with it.
    EXPECT_FALSE(StoreList(*store, {Entry("Anna", 100), Entry("Bad \xFF byte", 90)}, stored));
    EXPECT_EQ(stored, 0);
    EXPECT_THAT(store->LastError(), ::testing::HasSubstr("UTF8"));
    EXPECT_THAT(Query("SELECT count(*) FROM entries"), ElementsAre("0"));

    ASSERT_TRUE(StoreList(*store, {Entry("Anna", 100)}, stored)) << store->LastError();
    EXPECT_EQ(stored, 1);
}

TEST_F(PostgresStore, AValueTheDatabaseRefusesFailsOnlyTheListThatHoldsIt) {
    const auto store = Open();
    ASSERT_TRUE(store);
    // Written together, the bad name would fail every list, at every retry of the writer.
    const std::vector<std::vector<TStoredEntry>> lists = {
        {Entry("Anna", 100)},
        {Entry("Bad \xFF byte", 90), Entry("Bob", 80)},
        {Entry("Bob", 80), Entry("Cleo", 70)},
    };
    std::vector<int> counts;
    EXPECT_FALSE(store->StoreLists(lists, counts));
    EXPECT_THAT(store->LastError(), ::testing::HasSubstr("UTF8"));
    // Bob goes with the list that could be stored.
    EXPECT_EQ(counts, (std::vector<int>{1, -1, 2}));
    EXPECT_THAT(Query("SELECT name FROM entries ORDER BY id"), ElementsAre("Anna", "Bob", "Cleo"));
}

TEST_F(PostgresStore, TheTablesReadTheirRowsNotTheWholeStore) {
    const struct {
        const char* Table;
        int Rows;
        int64_t From, Until;
    } tables[] = {
        // Read with the time terms of a window, the best of all time was a scan of them all.
        {"the game's best of all time", 10, std::numeric_limits<int64_t>::min(),
         std::numeric_limits<int64_t>::max()},
        // Read by their time, a season's entries were all read and sorted.
        {"the page's season 2026/27", 100, 1796083200, 1803859200},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.Table);
        Url = TPostgresCluster::Shared().NewDatabase();
        auto store = Open();
        ASSERT_TRUE(store);
        // 20,000 entries of the season just stored, before the database has gathered its
        // statistics on them.
        Query("INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at)"
              " SELECT 'Spieler ' || i, 1000 + i * 7919 % 100000, 1796083200 + i * 300, i, i, 7,"
              " 0 FROM generate_series(1, 20000) AS i");
        const auto rowsRead = [&] {
            return Query("SELECT (SELECT sum(idx_tup_read) FROM pg_stat_user_indexes"
                         " WHERE relname = 'entries') + (SELECT seq_tup_read FROM"
                         " pg_stat_user_tables WHERE relname = 'entries')");
        };
        const std::vector<std::string> before = rowsRead();
        // As the server asks, every second or few and after each write that could change it.
        const int readings = 12;
        std::vector<TStoredEntry> rows;
        for (int i = 0; i < readings; ++i) {
            ASSERT_TRUE(store->Best(table.Rows, table.From, table.Until, rows));
            ASSERT_EQ(rows.size(), static_cast<size_t>(table.Rows));
        }
        store.reset(); // its statistics reach the database when its session ends
        std::vector<std::string> after;
        ASSERT_TRUE(WaitFor([&] { return (after = rowsRead()) != before; }));
        EXPECT_LT(std::stol(after[0]) - std::stol(before[0]), 2 * readings * table.Rows);
    }
}
