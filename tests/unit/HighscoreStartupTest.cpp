// The game loads its local list at start-up, and the order of tied entries turns round at
// every sort: at every insertion and at every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HighscoreFileBytes.h"
#include "Replay.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

std::vector<std::string> NamesAtStart() {
    std::vector<std::string> names;
    Replay replay;
    replay.After(1, [&] {
        ASSERT_TRUE(LocalHighscores && OnlineHighscores);
        EXPECT_TRUE(OnlineHighscores->List.IsEmpty());
        names = NamesOf(*LocalHighscores);
    });
    EXPECT_EQ(replay.Run(1), Headless::STOPPED_BY_SCRIPT);
    return names;
}

} // namespace

TEST(HighscoreStartup, WithoutAFileTheLocalListIsEmpty) {
    ScratchDirectory scratch;
    EXPECT_TRUE(NamesAtStart().empty());
    EXPECT_FALSE(std::filesystem::exists(FILE_NAME)); // start-up never writes it
}

TEST(HighscoreStartup, TiesFlipAtEveryInsertAndAtEveryStart) {
    ScratchDirectory scratch;
    // Stored Q, P: loading sorts them to P, Q.
    WriteFileBytes(FILE_NAME, ValidRecord(100, "Q") + ValidRecord(100, "P"));
    EXPECT_EQ(NamesAtStart(), (std::vector<std::string>{"P", "Q"}));

    auto r = LocalHighscores->Insert(100, "R", 1, 2);
    EXPECT_EQ(NamesOf(*LocalHighscores), (std::vector<std::string>{"R", "Q", "P"}));
    const std::string saved = ReadFileBytes(FILE_NAME);
    EXPECT_EQ(saved, RecordBytes(100, "R", r->Timestamp, 1, 2, r->Checksum) +
                         ValidRecord(100, "Q") + ValidRecord(100, "P"));

    EXPECT_EQ(NamesAtStart(), (std::vector<std::string>{"P", "Q", "R"}));
    EXPECT_EQ(ReadFileBytes(FILE_NAME), saved);
}
