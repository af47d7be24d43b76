// The recordings file: a scored game's recording is kept with its entry when the name entry
// stores it and replays to that entry; entries that leave the list drop theirs; what the
// server confirmed stays confirmed; and a missing, foreign or damaged file costs recordings
// only, never the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RecordedGames.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "replay/TGameReplay.h"

namespace {

std::shared_ptr<THighscore> Entry(int32_t score, const std::string& name, int32_t uid) {
    auto entry = THighscore::Create(score, name, 1765800000, uid, uid + 60000, 0);
    entry->Checksum = entry->CreateChecksum();
    return entry;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::unique_ptr<THighscoreList> ListOf(const std::vector<std::shared_ptr<THighscore>>& entries) {
    auto list = std::make_unique<THighscoreList>();
    for (const auto& entry : entries) list->List.AddLast(entry);
    return list;
}

// Three recordings saved, the second confirmed.
TRecordingsFile ThreeSaved() {
    TRecordingsFile file;
    file.Add(*Entry(300, "Anna", 1), {1, 2, 3});
    file.Add(*Entry(200, "Jörg €", 2), std::vector<uint8_t>(1000, 7));
    file.Add(*Entry(100, "Eve", 3), {9});
    file.MarkConfirmed(*Entry(200, "Jörg €", 2));
    file.Save(*ListOf({Entry(300, "Anna", 1), Entry(200, "Jörg €", 2), Entry(100, "Eve", 3)}));
    return file;
}

} // namespace

TEST(RecordingsFile, KeepsTheRecordingsAndWhatTheServerConfirmed) {
    ScratchDirectory scratch;
    ThreeSaved();
    TRecordingsFile loaded;
    loaded.Load();
    ASSERT_EQ(loaded.Records.size(), 3u);
    // The name as the list's file gives it back: the euro sign by its low byte.
    const TEntryRecording* jorg = loaded.Find(*Entry(200, "Jörg \u00AC", 2));
    ASSERT_NE(jorg, nullptr);
    EXPECT_TRUE(jorg->Confirmed);
    EXPECT_EQ(jorg->Bytes, std::vector<uint8_t>(1000, 7));
    EXPECT_EQ(loaded.Unconfirmed().size(), 2u);
    EXPECT_EQ(loaded.Find(*Entry(300, "Anna", 9)), nullptr) << "another game of the same name";

    loaded.KeepOnly(*ListOf({Entry(300, "Anna", 1), Entry(100, "Eve", 3)}));
    EXPECT_EQ(loaded.Records.size(), 2u);
    EXPECT_EQ(loaded.Find(*Entry(200, "Jörg €", 2)), nullptr);
}

// Another copy of the game (another tab, another window on the same files) saved its game's
// recording meanwhile: a save keeps it, and what either had confirmed, for the list's entries.
TEST(RecordingsFile, ASaveKeepsWhatAnotherCopyStoredMeanwhile) {
    ScratchDirectory scratch;
    TRecordingsFile mine;
    mine.Add(*Entry(300, "Anna", 1), {1});
    mine.Add(*Entry(200, "Bert", 2), {2});
    TRecordingsFile other;
    other.Add(*Entry(250, "Cleo", 3), {3});
    other.Add(*Entry(200, "Bert", 2), {2});
    other.MarkConfirmed(*Entry(200, "Bert", 2));
    other.Add(*Entry(50, "Dora", 4), {4});
    const auto both = ListOf({Entry(300, "Anna", 1), Entry(250, "Cleo", 3), Entry(200, "Bert", 2)});
    other.Save(*both);
    mine.Save(*both);

    TRecordingsFile loaded;
    loaded.Load();
    EXPECT_EQ(loaded.Records.size(), 3u);
    EXPECT_NE(loaded.Find(*Entry(250, "Cleo", 3)), nullptr);
    EXPECT_EQ(loaded.Find(*Entry(50, "Dora", 4)), nullptr) << "not in the list";
    ASSERT_NE(loaded.Find(*Entry(200, "Bert", 2)), nullptr);
    EXPECT_TRUE(loaded.Find(*Entry(200, "Bert", 2))->Confirmed);
}

TEST(RecordingsFile, AMissingOrDamagedFileCostsOnlyRecordings) {
    ScratchDirectory scratch;
    TRecordingsFile file;
    file.Load();
    EXPECT_TRUE(file.Records.empty()) << "no file";

    ThreeSaved();
    const std::string whole = ReadAll(TRecordingsFile::FILE_NAME);
    struct TCase {
        const char* What;
        std::string Bytes;
        size_t Kept;
    };
    std::string flipped = whole;
    flipped[40] = char(flipped[40] ^ 0x10); // in the second record's recording
    const std::vector<TCase> cases = {
        {"empty", "", 0},
        {"another file", "GIF89a" + whole, 0},
        {"cut inside the last record", whole.substr(0, whole.size() - 3), 2},
        {"a byte of one recording changed", flipped, 2},
        {"trailing garbage", whole + "xyz", 3},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.What);
        WriteAll(TRecordingsFile::FILE_NAME, test.Bytes);
        file.Load();
        EXPECT_EQ(file.Records.size(), test.Kept);
    }
    // Nothing else is read or written: a directory in its place is just no recordings.
    std::filesystem::remove(TRecordingsFile::FILE_NAME);
    std::filesystem::create_directory(TRecordingsFile::FILE_NAME);
    file.Load();
    EXPECT_TRUE(file.Records.empty());
}

TEST(RecordingsFile, TheNameEntryKeepsTheGamesRecordingWithItsEntry) {
    ScratchDirectory scratch;
    TGamePlan plan;
    plan.Name = "Anna";
    plan.MissEvery = 2;
    const TPlayedGame game = PlayRecordedGame(plan);
    ASSERT_TRUE(game.Ended);
    ASSERT_EQ(LocalHighscores->List.Count(), 1);
    const THighscore entry = *LocalHighscores->List.First(); // a replay starts the lists anew

    TRecordingsFile file;
    file.Load();
    const TEntryRecording* kept = file.Find(entry);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->Confirmed);
    EXPECT_EQ(kept->Bytes, game.Bytes);
    const TReplayResult replayed = TGameReplay::Play(kept->Bytes);
    ASSERT_TRUE(replayed.Ok) << replayed.Reason;
    EXPECT_EQ(replayed.Score, entry.Score);
    EXPECT_EQ(replayed.StartMillis, entry.UID1);
    EXPECT_EQ(replayed.EndMillis, entry.UID2);
}

TEST(RecordingsFile, AnEntryThatLeavesTheListTakesItsRecordingAlong) {
    ScratchDirectory scratch;
    // A full list of low scores, each with a recording.
    THighscoreList list;
    TRecordingsFile file;
    for (int i = 0; i < HIGHSCORE_PLACES; ++i) {
        auto entry = Entry(1 + i, "P" + std::to_string(i), 100 + i);
        list.List.AddLast(entry);
        file.Add(*entry, {uint8_t(i)});
    }
    list.Save();
    file.Save(list);

    TGamePlan plan;
    plan.Name = "Neu";
    plan.MissEvery = 2;
    const TPlayedGame game = PlayRecordedGame(plan);
    ASSERT_TRUE(game.Ended);
    ASSERT_GT(game.Score, HIGHSCORE_PLACES) << "a score that enters the full list";

    file.Load();
    EXPECT_EQ(file.Records.size(), size_t(HIGHSCORE_PLACES));
    EXPECT_EQ(file.Find(*Entry(1, "P0", 100)), nullptr) << "the lowest left with its recording";
    EXPECT_NE(file.Find(*Entry(10, "P9", 109)), nullptr);
    const THighscore& best = *LocalHighscores->List.First();
    ASSERT_NE(file.Find(best), nullptr);
    EXPECT_EQ(file.Find(best)->Bytes, game.Bytes);
}
