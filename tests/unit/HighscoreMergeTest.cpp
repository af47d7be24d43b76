// Two games sharing one directory: a save takes in what the other saved meanwhile, so no
// entry is lost, and a save of a list that lacks nothing writes exactly what it did before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/THighscoreList.h"
#include "platform/headless/Headless.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

TEST(HighscoreMerge, ASecondGameSavingKeepsTheFirstGamesEntry) {
    ScratchDirectory scratch;
    Headless::SetCalendarSeconds(1700000000);
    THighscoreList first;
    THighscoreList second;
    first.Load();
    second.Load(); // started before the first game saved
    first.Insert(173, "Anna", 10, 20);
    second.Insert(271, "Bernd", 30, 40);
    EXPECT_EQ(NamesOf(second), (std::vector<std::string>{"Bernd", "Anna"}));
    THighscoreList later;
    later.Load();
    EXPECT_EQ(NamesOf(later), (std::vector<std::string>{"Bernd", "Anna"}));
    // The first game saves again: Bernd comes in, and Anna is held once, not twice.
    first.Insert(50, "Cleo", 50, 60);
    later.Load();
    EXPECT_EQ(NamesOf(later), (std::vector<std::string>{"Bernd", "Anna", "Cleo"}));
}

TEST(HighscoreMerge, TheOthersEntriesGoInByScoreAndTheBestTenStay) {
    ScratchDirectory scratch;
    // The other game's file: its own best ten, saved after this list was loaded; one entry
    // of it this list already holds, and one tied with an entry of this list.
    std::string file = ValidRecord(400, "Held", 1700000000, 1, 2);
    for (int i = 0; i < 9; ++i) file += ValidRecord(90 + i, "O" + std::to_string(i));
    file += ValidRecord(300, "Tie");
    WriteFileBytes(FILE_NAME, ValidRecord(400, "Held", 1700000000, 1, 2) + ValidRecord(300, "Own") +
                                  ValidRecord(100, "Low"));
    THighscoreList list;
    list.Load();
    WriteFileBytes(FILE_NAME, file);
    list.Merge();
    // Tied entries: the list's own first; then the best ten of all, each once.
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Held", "Own", "Tie", "Low", "O8", "O7",
                                                       "O6", "O5", "O4", "O3"}));
}

TEST(HighscoreMerge, ASaveOfAListThatLacksNothingWritesItAsItIs) {
    ScratchDirectory scratch;
    // P and Q tied, stored in that order: loading turns them round, a save keeps the list's
    // order, and nothing in the file is taken for another game's entry.
    const std::string p = ValidRecord(100, "P", 1700000000, 1, 1);
    const std::string q = ValidRecord(100, "Q", 1700000000, 2, 2);
    WriteFileBytes(FILE_NAME, p + q);
    THighscoreList list;
    list.Load();
    ASSERT_EQ(NamesOf(list), (std::vector<std::string>{"Q", "P"}));
    list.Save();
    EXPECT_EQ(ReadFileBytes(FILE_NAME), q + p);
    // A record that fails its check is no entry of anybody's: it is not taken in.
    WriteFileBytes(FILE_NAME, q + p + RecordBytes(900, "Fake", 0, 0, 0, 0));
    list.Merge();
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Q", "P"}));
}

} // namespace
