// The checksum of a highscore entry: fixed values that every saved file depends on, and that
// no single changed bit of a checked field goes unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "highscores/THighscore.h"
#include "platform/Utf8.h"

namespace {

struct TChecksumCase {
    const char* What;
    int32_t Score;
    std::string Name;
    int32_t Timestamp, UID1, UID2;
    int32_t Expected;
};

// Worked by hand. The bytes are the name's characters, then Timestamp, UID1 and UID2 least
// significant byte first; byte i is shifted by (7 i) mod 25 bits. A file written by any
// earlier build holds checksums made this way, so these must never change.
const TChecksumCase CHECKSUM_CASES[] = {
    {"nothing but the score", -1, "", 0, 0, 0, -1},
    {"timestamp byte 0, shift 0", 0, "", 1, 0, 0, 1},
    {"timestamp byte 3 (i = 3), shift 21", 0, "", 0x01000000, 0, 0, 1 << 21},
    {"UID1 byte 0 (i = 4), shift 28 mod 25 = 3", 0, "", 0, 1, 0, 8},
    {"UID1 byte 3 (i = 7), shift 49 mod 25 = 24", 0, "", 0, INT32_MIN, 0, INT32_MIN},
    {"UID2 byte 3 (i = 11), shift 77 mod 25 = 2", 0, "", 0, 0, -16777216, 0xFF << 2},
    {"name 'A' (65) shift 0, 'B' (66) shift 7", 0, "AB", 0, 0, 0, 65 ^ (66 << 7)},
    {"score XOR bytes", 6, "A", 0, 0, 0, 6 ^ 65},
    {"the euro sign counts as its low byte 0xAC", 0, "\u20AC", 0, 0, 0, 0xAC},
};

void PrintTo(const TChecksumCase& c, std::ostream* out) {
    *out << c.What;
}

class HighscoreChecksum : public testing::TestWithParam<TChecksumCase> {};

std::shared_ptr<THighscore> Entry(const TChecksumCase& c) {
    return THighscore::Create(c.Score, c.Name, c.Timestamp, c.UID1, c.UID2, 0);
}

} // namespace

TEST_P(HighscoreChecksum, IsTheHandWorkedValue) {
    EXPECT_EQ(Entry(GetParam())->CreateChecksum(), GetParam().Expected) << GetParam().What;
}

TEST_P(HighscoreChecksum, CheckPassesOnlyWithTheStoredChecksumEqualToIt) {
    auto entry = Entry(GetParam());
    entry->Checksum = GetParam().Expected;
    EXPECT_EQ(entry->Check(), 1);
    entry->Checksum = GetParam().Expected ^ 1;
    EXPECT_EQ(entry->Check(), 0);
    // The stored checksum is not part of what it checks.
    EXPECT_EQ(entry->CreateChecksum(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, HighscoreChecksum, testing::ValuesIn(CHECKSUM_CASES));

// Any single flipped bit of Score, Timestamp, UID1 or UID2 fails the check, whatever the
// name's length puts the integers at: every shift from 0 to 24 is met, and no byte's high
// bits may fall off the top of the 32 bits.
TEST(HighscoreChecksumBits, EveryBitOfTheIntegersCounts) {
    for (size_t nameLength = 0; nameLength < 25; ++nameLength) {
        const std::string name(nameLength, 'q');
        auto entry = THighscore::Create(123456, name, 1700000000, 987654, -55555, 0);
        entry->Checksum = entry->CreateChecksum();
        ASSERT_EQ(entry->Check(), 1);
        for (int32_t THighscore::*field :
             {&THighscore::Score, &THighscore::Timestamp, &THighscore::UID1, &THighscore::UID2}) {
            for (int bit = 0; bit < 32; ++bit) {
                auto edited = std::make_shared<THighscore>(*entry);
                (*edited).*field = static_cast<int32_t>(static_cast<uint32_t>((*edited).*field) ^
                                                        (uint32_t(1) << bit));
                EXPECT_EQ(edited->Check(), 0) << "name length " << nameLength << ", bit " << bit;
            }
        }
    }
}

// Any change of a character's low eight bits fails the check, at every place in the name.
TEST(HighscoreChecksumBits, EveryLowBitOfEveryCharacterCounts) {
    const std::u32string characters = U"Glitzerpost-Weihnacht-\u00E4\u00F6\u00FC!";
    auto entry = THighscore::Create(4711, EncodeUtf8(characters), 1, 2, 3, 0);
    entry->Checksum = entry->CreateChecksum();
    for (size_t at = 0; at < characters.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::u32string changed = characters;
            changed[at] ^= char32_t(1) << bit;
            auto edited = std::make_shared<THighscore>(*entry);
            edited->Name = EncodeUtf8(changed);
            EXPECT_EQ(edited->Check(), 0) << "character " << at << ", bit " << bit;
        }
    }
}

// The file keeps a character's low byte only; the checksum must agree, or a name with such
// a character would fail after a save and a load.
TEST(HighscoreChecksumBits, CharactersWithTheSameLowByteGiveTheSameChecksum) {
    const struct {
        std::u32string Written, ReadBack;
    } cases[] = {
        {U"\u20AC", U"\u00AC"},         // euro sign, 0x20AC
        {U"\u0141ukasz", U"Aukasz"},    // 0x141
        {U"x\U0001F384y", U"x\u0084y"}, // a character beyond 16 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(THighscore::Create(9, EncodeUtf8(c.Written), 8, 7, 6, 0)->CreateChecksum(),
                  THighscore::Create(9, EncodeUtf8(c.ReadBack), 8, 7, 6, 0)->CreateChecksum());
    }
}
