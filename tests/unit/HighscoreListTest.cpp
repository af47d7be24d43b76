// The highscore list: who earns a place, the order of the list and what Insert makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "platform/headless/Headless.h"

namespace {

// Appends straight to the list, without sorting, cutting to ten or saving as Insert does. The
// names P0, P1, ... record each entry's starting position, so a test can tell tied entries apart
// after a sort. The checksum stays 0.
void Fill(THighscoreList& list, const std::vector<int32_t>& scores) {
    for (size_t i = 0; i < scores.size(); ++i) {
        list.List.AddLast(THighscore::Create(scores[i], "P" + std::to_string(i), 0, 0, 0, 0));
    }
}

struct TRecordCase {
    std::vector<int32_t> Scores;
    int32_t Score;
    int Expected;
};

// Round brackets matter here: (10, 100) is ten scores of 100, while braces would give the two
// scores 10 and 100. These vectors must stay above RECORD_CASES, which copies them while the
// file's globals are initialised in order.
const std::vector<int32_t> TEN_AT_100(10, 100);
const std::vector<int32_t> NINE_AT_100(9, 100);
// Best first already, because Fill does not sort: the lowest score, 1, stands last, as in a sorted
// list.
const std::vector<int32_t> ONE_TO_TEN = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

const TRecordCase RECORD_CASES[] = {
    {{}, 0, 1},                 // an empty list takes any score
    {{}, INT32_MIN, 1},         //
    {NINE_AT_100, 0, 1},        // a free place takes any score
    {TEN_AT_100, 100, 0},       // equal to the lowest of a full list is not enough
    {TEN_AT_100, 101, 1},       //
    {TEN_AT_100, 99, 0},        //
    {ONE_TO_TEN, 1, 0},         //
    {ONE_TO_TEN, 2, 1},         // beats the last
    {ONE_TO_TEN, INT32_MAX, 1}, //
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// TRecordCase.
void PrintTo(const TRecordCase& c, std::ostream* out) {
    *out << c.Scores.size() << " entries, score " << c.Score;
}

class HighscoreRecord : public testing::TestWithParam<TRecordCase> {};

} // namespace

TEST_P(HighscoreRecord, SaysWhetherTheScoreEarnsAPlace) {
    THighscoreList list;
    Fill(list, GetParam().Scores);
    EXPECT_EQ(list.Record(GetParam().Score), GetParam().Expected)
        << GetParam().Scores.size() << " entries, score " << GetParam().Score;
}

INSTANTIATE_TEST_SUITE_P(Lists, HighscoreRecord, testing::ValuesIn(RECORD_CASES));

TEST(HighscoreList, CompareNeverCallsTwoEntriesEqual) {
    auto high = THighscore::Create(5, "", 0, 0, 0, 0);
    auto low = THighscore::Create(4, "", 0, 0, 0, 0);
    EXPECT_EQ(CompareHighscores(*high, *low), 1);
    EXPECT_EQ(CompareHighscores(*low, *high), -1);
    // Even an entry against itself gives -1, never 0. Read as "less than", that breaks the strict
    // ordering std::sort demands, so this function cannot simply be handed to it.
    EXPECT_EQ(CompareHighscores(*high, *high), -1);
}

// Each sort reverses a run of equal scores: P0, P2, P4 become P4, P2, P0 and then P0, P2, P4
// again. One sort more or less therefore changes the order of ties.
TEST(HighscoreList, SortPutsTheBestFirstAndTurnsTiesRoundEveryTime) {
    THighscoreList list;
    Fill(list, {5, 7, 5, 3, 5}); // P0 P1 P2 P3 P4
    list.Sort();
    EXPECT_EQ(ScoresOf(list), (std::vector<int32_t>{7, 5, 5, 5, 3}));
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"P1", "P4", "P2", "P0", "P3"}));
    list.Sort();
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"P1", "P0", "P2", "P4", "P3"}));
}

// Twelve entries go in; Sort itself drops the two lowest, 2 and 1.
TEST(HighscoreList, SortKeepsTheBestTen) {
    THighscoreList list;
    Fill(list, {1, 12, 2, 11, 3, 10, 4, 9, 5, 8, 6, 7});
    list.Sort();
    EXPECT_EQ(ScoresOf(list), (std::vector<int32_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

TEST(HighscoreList, InitMakesTwoNewEmptyLists) {
    THighscoreList::Init();
    // Both lists are filled first, so that finding them empty later proves the second Init
    // replaced or emptied them.
    Fill(*LocalHighscores, {1, 2});
    Fill(*OnlineHighscores, {3});
    THighscoreList::Init();
    ASSERT_TRUE(LocalHighscores && OnlineHighscores);
    EXPECT_NE(LocalHighscores.get(), OnlineHighscores.get());
    EXPECT_TRUE(LocalHighscores->List.IsEmpty());
    EXPECT_TRUE(OnlineHighscores->List.IsEmpty());
}

TEST(HighscoreInsert, MakesACheckedEntryOfNowSortsItInAndSavesTheList) {
    ScratchDirectory scratch;
    // A fixed clock lets the entry's timestamp be compared exactly.
    Headless::SetCalendarSeconds(1700000000);
    THighscoreList list;
    // These two entries keep checksum 0 in the saved file too: Insert computes a checksum for the
    // new entry only.
    Fill(list, {500, 100});
    auto entry = list.Insert(300, "Anna", 5, -7);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Score, 300);
    EXPECT_EQ(entry->Name, "Anna");
    EXPECT_EQ(entry->Timestamp, 1700000000);
    EXPECT_EQ(entry->UID1, 5);
    EXPECT_EQ(entry->UID2, -7);
    EXPECT_EQ(entry->Check(), 1);
    EXPECT_EQ(ScoresOf(list), (std::vector<int32_t>{500, 300, 100}));
    EXPECT_EQ(list.List.Last()->Score, 100);
    // The whole list, in its order, one record per entry.
    EXPECT_EQ(ReadFileBytes("highscore.dat"),
              RecordBytes(500, "P0", 0, 0, 0, 0) +
                  RecordBytes(300, "Anna", 1700000000, 5, -7, entry->Checksum) +
                  RecordBytes(100, "P1", 0, 0, 0, 0));
}

TEST(HighscoreInsert, ReturnsTheEntryEvenWhenItMissesTheTen) {
    ScratchDirectory scratch;
    THighscoreList list;
    Fill(list, TEN_AT_100);
    // Record refuses a score of 100 for this same list, yet Insert, which does not depend on that
    // answer, places it.
    auto entry = list.Insert(100, "Spaet", 1, 2);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Name, "Spaet");
    EXPECT_EQ(list.List.Count(), 10);
    // Tied with all, it came last before the sort and so first after it: a tie goes to the
    // newest entry.
    EXPECT_EQ(list.List.First(), entry);
    // 99 sorts behind the ten entries of 100 and is cut off, but the returned entry remains
    // usable.
    entry = list.Insert(99, "Zu wenig", 1, 2);
    EXPECT_EQ(entry->Score, 99);
    for (const std::string& name : NamesOf(list)) EXPECT_NE(name, "Zu wenig");
}
