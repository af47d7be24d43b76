// What every store must do: the questions the server asks and the answers it relies on.
#include "StoreContract.h"
#include "TestEntries.h"

#include <climits>
#include <vector>

namespace {

constexpr int64_t ALL_TIME_FROM = INT64_MIN;
constexpr int64_t ALL_TIME_UNTIL = INT64_MAX;

} // namespace

void StoreContract::SetUp() {
    Backend = GetParam().Make();
    if (!Backend) GTEST_SKIP() << "no database of this kind here";
    Reopen();
}

void StoreContract::Reopen() {
    Opened.reset();
    std::string error;
    Opened = Backend->Open(error);
    ASSERT_TRUE(Opened) << error;
}

TEST_P(StoreContract, KeepsEveryFieldOfAStoredEntry) {
    // The extremes of every field, and a name that would be SQL if anything pasted it in.
    TStoredEntry edge =
        Entry("'); DROP TABLE entries; --", INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
    edge.Checksum = INT32_MIN;
    const std::vector<TStoredEntry> entries = {Entry("J\u00E4ger \u00AC\u00FF", 4711), edge};
    int stored = -1;
    ASSERT_TRUE(StoreList(Store(), entries, stored)) << Store().LastError();
    EXPECT_EQ(stored, 2);

    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows)) << Store().LastError();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(rows[0].Id, rows[1].Id);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, entries[i].Name);
        EXPECT_EQ(rows[i].Score, entries[i].Score);
        EXPECT_EQ(rows[i].Timestamp, entries[i].Timestamp);
        EXPECT_EQ(rows[i].UID1, entries[i].UID1);
        EXPECT_EQ(rows[i].UID2, entries[i].UID2);
        EXPECT_EQ(rows[i].Checksum, entries[i].Checksum);
        EXPECT_FALSE(rows[i].Hidden);
    }
}

TEST_P(StoreContract, StoresAnEntryOnlyOnce) {
    // The game sends its whole list every time.
    int stored = -1;
    ASSERT_TRUE(StoreList(Store(), {Entry("Anna", 500), Entry("Bob", 400)}, stored));
    EXPECT_EQ(stored, 2);
    ASSERT_TRUE(
        StoreList(Store(), {Entry("Anna", 500), Entry("Bob", 400), Entry("Cleo", 300)}, stored));
    EXPECT_EQ(stored, 1);
    // Twice in one request is once too.
    ASSERT_TRUE(StoreList(Store(), {Entry("Dora", 200), Entry("Dora", 200)}, stored));
    EXPECT_EQ(stored, 1);
    // The same entry is the same name, score, time and game ids; another checksum does not
    // make it another entry, another game id does.
    TStoredEntry resigned = Entry("Anna", 500);
    resigned.Checksum += 1;
    ASSERT_TRUE(StoreList(Store(), {resigned, Entry("Anna", 500, 1765800000, 1000, 2001)}, stored));
    EXPECT_EQ(stored, 1);

    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Anna", "Bob", "Cleo", "Dora", "Anna"}));
    // Nothing to store is no failure.
    ASSERT_TRUE(StoreList(Store(), {}, stored));
    EXPECT_EQ(stored, 0);
}

TEST_P(StoreContract, StoresSeveralListsAtOnceCountingEachListsNewEntries) {
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(), {Entry("Anna", 500)}, stored));
    // Several players' submissions written together: an entry stored before counts in no
    // list, one in two lists counts in the first only.
    const std::vector<std::vector<TStoredEntry>> lists = {
        {Entry("Anna", 500), Entry("Bob", 400)},
        {},
        {Entry("Bob", 400), Entry("Cleo", 300), Entry("Cleo", 300)},
        {Entry("Anna", 500)},
    };
    std::vector<int> counts;
    ASSERT_TRUE(Store().StoreLists(lists, counts)) << Store().LastError();
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Anna", "Bob", "Cleo"}));
    ASSERT_TRUE(Store().StoreLists({}, counts));
    EXPECT_TRUE(counts.empty());
}

TEST_P(StoreContract, GivesTheBestFirstAndTiesInTheOrderStored) {
    int stored = 0;
    ASSERT_TRUE(
        StoreList(Store(), {Entry("fuenf-a", 5), Entry("neun", 9), Entry("fuenf-b", 5)}, stored));
    ASSERT_TRUE(StoreList(Store(), {Entry("sieben", 7), Entry("fuenf-c", 5)}, stored));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows),
              (std::vector<std::string>{"neun", "sieben", "fuenf-a", "fuenf-b", "fuenf-c"}));
    ASSERT_TRUE(Store().Best(3, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"neun", "sieben", "fuenf-a"}));
}

TEST_P(StoreContract, TiesWithinOneWriteComeInTheOrderOfTheLists) {
    // Two players with the same score, written in one transaction: the one who sent first
    // is first, whatever their names.
    std::vector<int> counts;
    ASSERT_TRUE(Store().StoreLists(
        {{Entry("Zora", 5)}, {Entry("Anton", 5), Entry("Yuri", 6)}, {Entry("Berta", 5)}}, counts))
        << Store().LastError();
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Yuri", "Zora", "Anton", "Berta"}));
}

TEST_P(StoreContract, KeepsToTheTimeWindowIncludingItsStartOnly) {
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(),
                          {Entry("frueh", 3, -100), Entry("mitte", 2, 200), Entry("spaet", 1, 300)},
                          stored));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, 200, 300, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"mitte"}));
    ASSERT_TRUE(Store().Best(10, -100, 301, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"frueh", "mitte", "spaet"}));
    ASSERT_TRUE(Store().Best(10, 200, 200, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_P(StoreContract, ASeasonHoldsItsEntriesFromItsFirstSecondToItsLast) {
    // The season 2023/24 (a leap year's February) asked as the page asks, and the same
    // months asked a second later, which reads them by their time instead.
    const int64_t from = 1701388800;  // 2023-12-01 00:00 UTC
    const int64_t until = 1709251200; // 2024-03-01 00:00 UTC
    std::vector<int> counts;
    ASSERT_TRUE(Store().StoreLists(
        {{Entry("November", 90, int32_t(from - 1)), Entry("Anfang", 10, int32_t(from)),
          Entry("Schalttag", 30, int32_t(until - 1)), Entry("Maerz", 80, int32_t(until)),
          Entry("Januar", 20, 1705000000), Entry("Vorjahr", 70, 1672531200)}},
        counts))
        << Store().LastError();
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, from, until, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Schalttag", "Januar", "Anfang"}));
    ASSERT_TRUE(Store().Best(2, from, until, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Schalttag", "Januar"}));
    ASSERT_TRUE(Store().Best(10, from + 1, until, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Schalttag", "Januar"}));
    // The season before: its December and January, not this one's.
    ASSERT_TRUE(Store().Best(10, 1669852800, 1677628800, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Vorjahr"}));
}

TEST_P(StoreContract, HiddenEntriesLeaveTheTableUntilShownAgain) {
    int stored = 0;
    ASSERT_TRUE(
        StoreList(Store(), {Entry("Anna", 500), Entry("Grinch", 9999), Entry("Bob", 400)}, stored));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows));
    const int64_t grinch = rows[1].Id;

    bool found = false;
    ASSERT_TRUE(Store().SetHidden(grinch, true, found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Anna", "Bob"}));
    // The operator still sees it, and sending it again neither stores nor shows it.
    ASSERT_TRUE(StoreList(Store(), {Entry("Grinch", 9999)}, stored));
    EXPECT_EQ(stored, 0);
    ASSERT_TRUE(Store().All(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1].Hidden);

    ASSERT_TRUE(Store().SetHidden(grinch, false, found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Grinch", "Anna", "Bob"}));

    ASSERT_TRUE(Store().SetHidden(grinch + 1000, true, found));
    EXPECT_FALSE(found);
}

TEST_P(StoreContract, RemovingDeletesEveryEntryOfAKeyHiddenOrNotAndNothingElse) {
    int stored = 0;
    // The key leaves the name out: the same game under another name goes too. Entries that
    // differ from it in one field stay.
    const TStoredEntry removed = Entry("Anna", 500, 1765800000, 1000, 2000);
    ASSERT_TRUE(StoreList(
        Store(),
        {removed, Entry("Anna (2)", 500, 1765800000, 1000, 2000),
         Entry("Anna", 501, 1765800000, 1000, 2000), Entry("Anna", 500, 1765800001, 1000, 2000),
         Entry("Anna", 500, 1765800000, 1001, 2000), Entry("Anna", 500, 1765800000, 1000, 2001),
         Entry("Hidden", 77, 5, 6, 7)},
        stored));
    ASSERT_EQ(stored, 7);
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows));
    bool found = false;
    ASSERT_TRUE(Store().SetHidden(rows.back().Id, true, found));

    int count = -1;
    ASSERT_TRUE(Store().RemoveEntries({KeyOf(removed), KeyOf(rows.back()), {1, 2, 3, 4}}, count))
        << Store().LastError();
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(Store().All(rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Anna", "Anna", "Anna", "Anna"}));
    for (const TStoredEntry& row : rows) EXPECT_NE(KeyOf(row), KeyOf(removed));
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(rows.size(), 4u);

    ASSERT_TRUE(Store().RemoveEntries({KeyOf(removed)}, count));
    EXPECT_EQ(count, 0);
    // A game that still holds it sends it again, under any name: it is not stored again, and
    // the rest of the list is.
    ASSERT_TRUE(StoreList(Store(),
                          {removed, Entry("Anna (3)", 500, 1765800000, 1000, 2000),
                           Entry("Neu", 1, 1765800000, 1000, 2000)},
                          stored))
        << Store().LastError();
    EXPECT_EQ(stored, 1);
    ASSERT_TRUE(Store().All(rows));
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().Name, "Neu");
}

TEST_P(StoreContract, EntriesOutliveTheConnectionAndAreSharedByAll) {
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(), {Entry("Anna", 500)}, stored));
    std::string error;
    const std::unique_ptr<TScoreStore> second = Backend->Open(error);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(StoreList(*second, {Entry("Bob", 600)}, stored));
    EXPECT_EQ(stored, 1);

    Reopen();
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows));
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Bob", "Anna"}));
}

TEST_P(StoreContract, AnEmptyDatabaseGetsTheSchemaAtItsLatestVersion) {
    int64_t version = 0;
    std::string error;
    ASSERT_TRUE(Backend->ReadSchemaVersion(version, error)) << error;
    EXPECT_EQ(version, 5);
    // Opening a database that is up to date changes nothing.
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(), {Entry("Anna", 500)}, stored));
    Reopen();
    ASSERT_TRUE(Backend->ReadSchemaVersion(version, error)) << error;
    EXPECT_EQ(version, 5);
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().All(rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_P(StoreContract, RefusesASchemaNewerThanItKnows) {
    Opened.reset();
    std::string error;
    ASSERT_TRUE(Backend->WriteSchemaVersion(6, error)) << error;
    const std::unique_ptr<TScoreStore> store = Backend->Open(error);
    EXPECT_FALSE(store);
    EXPECT_NE(error.find("schema version 6"), std::string::npos) << error;
}

TEST_P(StoreContract, SaysItsSizeForTheMetricsAndItGrowsWithTheEntries) {
    int64_t empty = 0;
    ASSERT_TRUE(Store().DatabaseBytes(empty)) << Store().LastError();
    EXPECT_GT(empty, 0) << "the schema alone takes room";
    std::vector<TStoredEntry> many;
    for (int i = 0; i < 2000; ++i) many.push_back(Entry("Spieler " + std::to_string(i), 100 + i));
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(), many, stored));
    int64_t full = 0;
    ASSERT_TRUE(Store().DatabaseBytes(full)) << Store().LastError();
    EXPECT_GT(full, empty);
}

TEST_P(StoreContract, AReplayedEntryIsShownWithItsRecordingAndMarksTheSameEntryStoredBefore) {
    // Every byte a recording can hold, a zero among them.
    std::string recording;
    for (int byte = 0; byte < 256; ++byte) recording += char(byte);
    TStoredEntry replayed = Entry("Rudolph", 900, 1765800000, 1, 2);
    replayed.Replayed = true;
    replayed.Recording = recording;
    TStoredEntry later = Entry("Engel", 800, 1765800000, 3, 4);
    int stored = 0;
    ASSERT_TRUE(StoreList(Store(), {Entry("Grinch", 1000), later, replayed}, stored))
        << Store().LastError();
    EXPECT_EQ(stored, 3);

    Store().ShowOnlyReplayed(true);
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Rudolph"}));
    ASSERT_TRUE(Store().Best(10, 1765000000, 1766000000, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Rudolph"}));
    // The page's whole season, read through an index of its own.
    ASSERT_TRUE(Store().Best(10, 1764547200, 1772323200, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Rudolph"}));

    // The list came first, its recording after: the entry stored before is marked, once.
    later.Replayed = true;
    later.Recording = "aufgezeichnet";
    ASSERT_TRUE(StoreList(Store(), {later}, stored)) << Store().LastError();
    EXPECT_EQ(stored, 1);
    ASSERT_TRUE(StoreList(Store(), {later}, stored)) << Store().LastError();
    EXPECT_EQ(stored, 0);
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Rudolph", "Engel"}));
    // The same entry without its replay, sent again by the list, takes nothing away.
    ASSERT_TRUE(StoreList(Store(), {Entry("Engel", 800, 1765800000, 3, 4)}, stored));
    EXPECT_EQ(stored, 0);

    Store().ShowOnlyReplayed(false);
    ASSERT_TRUE(Store().Best(10, ALL_TIME_FROM, ALL_TIME_UNTIL, rows)) << Store().LastError();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Grinch", "Rudolph", "Engel"}));

    ASSERT_TRUE(Store().All(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::vector<bool>({rows[0].Replayed, rows[1].Replayed, rows[2].Replayed}),
              std::vector<bool>({false, true, true}));
    std::string kept;
    bool found = false;
    ASSERT_TRUE(Store().RecordingOf(rows[2].Id, kept, found)) << Store().LastError();
    EXPECT_TRUE(found);
    EXPECT_EQ(kept, recording);
    ASSERT_TRUE(Store().RecordingOf(rows[1].Id, kept, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(kept, "aufgezeichnet");
    ASSERT_TRUE(Store().RecordingOf(rows[0].Id, kept, found));
    EXPECT_FALSE(found);
}
