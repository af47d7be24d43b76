// "highscore.dat": what Load makes of the file as it is on the disk, whole, edited, cut short
// or missing, and what a save and a load do to names.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/THighscoreList.h"
#include "platform/Utf8.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

// Three records of different name lengths, best first.
std::vector<std::string> ThreeRecords() {
    return {ValidRecord(300, "Anna"), ValidRecord(200, ""), ValidRecord(100, "Bernhard")};
}

std::string Joined(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    return bytes;
}

} // namespace

TEST(HighscoreFile, NothingToReadGivesAnEmptyList) {
    const struct {
        const char* What;
        std::function<void()> Make;
    } cases[] = {
        {"no file", [] {}},
        {"an empty file", [] { WriteFileBytes(FILE_NAME, ""); }},
        {"a directory of that name", [] { std::filesystem::create_directory(FILE_NAME); }},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        c.Make();
        THighscoreList list;
        list.List.AddLast(THighscore::Create(1, "alt", 0, 0, 0, 0));
        list.Load();
        EXPECT_TRUE(list.List.IsEmpty()) << c.What;
    }
}

TEST(HighscoreFile, ElevenRecordsLoadAsTenAndTheFileKeepsElevenUntilTheNextInsert) {
    ScratchDirectory scratch;
    std::string eleven;
    for (int32_t score = 1; score <= 11; ++score) eleven += ValidRecord(score, "S");
    WriteFileBytes(FILE_NAME, eleven);
    THighscoreList list;
    list.Load();
    EXPECT_EQ(ScoresOf(list), (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(ReadFileBytes(FILE_NAME), eleven); // Load never writes
    list.Insert(50, "S", 0, 0);
    list.Load();
    EXPECT_EQ(ScoresOf(list), (std::vector<int32_t>{50, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(ReadFileBytes(FILE_NAME).size(), 10 * ValidRecord(0, "S").size());
}

// One field of the middle record edited on the disk: that record is dropped, the others
// load. Offsets are within the record, whose name "Anna" is 4 bytes long.
TEST(HighscoreFile, AnEditedRecordIsDroppedAndTheOthersLoad) {
    const struct {
        const char* Field;
        size_t Offset;
    } cases[] = {
        {"Score", 0}, {"Score, top byte", 3}, {"Name", 5},      {"Timestamp", 9},
        {"UID1", 13}, {"UID2", 17},           {"Checksum", 21}, {"Checksum, top byte", 24},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        std::vector<std::string> records = {ValidRecord(300, "Carl"), ValidRecord(200, "Anna"),
                                            ValidRecord(100, "Dora")};
        records[1][c.Offset] = char(records[1][c.Offset] ^ 0x01);
        WriteFileBytes(FILE_NAME, Joined(records));
        THighscoreList list;
        list.Load();
        EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Carl", "Dora"})) << c.Field;
    }
}

// Whatever the length at which the file was cut, the whole records before the cut load and
// the program goes on; the cut file stays as it was.
TEST(HighscoreFile, AFileCutAnywhereKeepsExactlyTheWholeRecordsBeforeTheCut) {
    ScratchDirectory scratch;
    const std::vector<std::string> records = ThreeRecords();
    const std::string whole = Joined(records);
    const std::vector<std::string> names = {"Anna", "", "Bernhard"};
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        WriteFileBytes(FILE_NAME, whole.substr(0, cut));
        std::vector<std::string> expected;
        size_t end = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            end += records[i].size();
            if (end <= cut) expected.push_back(names[i]);
        }
        THighscoreList list;
        list.Load();
        EXPECT_EQ(NamesOf(list), expected) << "cut after " << cut << " bytes";
        EXPECT_EQ(ReadFileBytes(FILE_NAME), whole.substr(0, cut));
    }
}

// A name goes to the file one byte per character, the low eight bits of its code, and comes
// back as the characters of those bytes; the entry still passes its check.
TEST(HighscoreFile, NamesComeBackAsTheLowBytesOfTheirCharacters) {
    const struct {
        std::u32string Name;
        std::string Stored;
        std::u32string ReadBack;
    } cases[] = {
        {U"Anna", "Anna", U"Anna"},
        {U"J\u00E4ger", "J\xE4ger", U"J\u00E4ger"}, // a-umlaut, 228
        {U"\u20AC", "\xAC", U"\u00AC"},             // euro sign 8364 -> 172
        // 0x100 keeps its low byte, 0: a character of code 0 comes back.
        {std::u32string{0xFF, 0x100, 0, U'x'}, std::string("\xFF\0\0x", 4),
         std::u32string{0xFF, 0, 0, U'x'}},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        THighscoreList list;
        auto entry = list.Insert(10, EncodeUtf8(c.Name), 1, 2);
        EXPECT_EQ(ReadFileBytes(FILE_NAME),
                  RecordBytes(10, c.Stored, entry->Timestamp, 1, 2, entry->Checksum));
        list.Load();
        ASSERT_EQ(list.List.Count(), 1);
        EXPECT_EQ(list.List.First()->Name, EncodeUtf8(c.ReadBack)); // kept as UTF-8
        EXPECT_EQ(list.List.First()->Check(), 1);
    }
}

// The file has one byte for a name's length. Insert cuts a longer name to 255 characters
// before it makes the checksum, so the entry reads back whole and passes its check.
TEST(HighscoreFile, InsertCutsANameToTheLengthTheFileCanHold) {
    const struct {
        std::u32string Name;
        size_t Kept;
    } cases[] = {
        {std::u32string(254, U'x'), 254},
        {std::u32string(255, U'x'), 255},
        {std::u32string(256, U'x'), 255},
        {std::u32string(300, U'\u00E4'), 255},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        THighscoreList list;
        auto entry = list.Insert(10, EncodeUtf8(c.Name), 1, 2);
        EXPECT_EQ(entry->Name, EncodeUtf8(c.Name.substr(0, c.Kept)));
        EXPECT_EQ(ReadFileBytes(FILE_NAME).size(), 21 + c.Kept);
        list.Load();
        ASSERT_EQ(list.List.Count(), 1) << c.Name.size() << " characters";
        EXPECT_EQ(list.List.First()->Name, EncodeUtf8(c.Name.substr(0, c.Kept)));
    }
}

// An entry not made by Insert may hold a longer name: its record is cut to 255 characters,
// length byte and all, and fails its check alone; the records after it still load.
TEST(HighscoreFile, AnOverlongNameCostsOnlyItsOwnRecord) {
    ScratchDirectory scratch;
    THighscoreList list;
    auto overlong = THighscore::Create(300, std::string(400, 'L'), 1, 2, 3, 0);
    overlong->Checksum = overlong->CreateChecksum();
    list.List.AddLast(overlong);
    auto after = THighscore::Create(200, "Danach", 1, 2, 3, 0);
    after->Checksum = after->CreateChecksum();
    list.List.AddLast(after);
    list.Save();
    EXPECT_EQ(ReadFileBytes(FILE_NAME).size(), (21 + 255) + (21 + 6u));
    list.Load();
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Danach"}));
}
