// The rules an entry must pass to be stored: the game's own checksum, and fields the game's
// name entry and clock can give.
#include <gtest/gtest.h>

#include <functional>

#include "highscores/THighscore.h"
#include "server/Latin1.h"
#include "server/TEntryRules.h"

namespace {

// One valid entry is altered in many ways and put to TEntryRules at a fixed time, and a second
// test follows an entry into its stored form. Each case starts from a fresh Valid entry, applies
// its Change, makes the checksum anew if asked, and expects an empty refusal exactly when the
// entry may be stored. The fixed time keeps the limits on timestamps independent of the machine's
// clock.
constexpr int64_t NOW = 1765800000;

// The checksum the game gives this entry: over its name as characters, one per byte.
int32_t GameChecksum(const TFormEntry& entry) {
    // The entry holds its name as Latin-1 bytes while Create is given UTF-8, so the name is
    // converted first; byte E4 becomes the two bytes C3 A4.
    return THighscore::Create(entry.Score, Latin1ToUtf8(entry.Name), entry.Timestamp, entry.UID1,
                              entry.UID2, 0)
        ->CreateChecksum();
}

TFormEntry Valid() {
    TFormEntry entry;
    entry.Score = 4711;
    entry.Name = "Christkind";
    entry.Timestamp = int32_t(NOW - 3600);
    entry.UID1 = 123456;
    entry.UID2 = 234567;
    // The checksum comes last because it is computed from the fields set above.
    entry.Checksum = GameChecksum(entry);
    return entry;
}

struct TRuleCase {
    const char* Why;
    std::function<void(TFormEntry&)> Change;
    bool Resign; // the game's checksum made anew after the change, as a real game would have
    bool Stored;
};

} // namespace

TEST(EntryRules, KeepOnlyWhatTheGameCouldHaveMade) {
    // Limits are tested from both sides: 20 characters pass and 21 do not, and NOW +
    // ENTRY_FUTURE_SECONDS passes while one second more does not. The name with a NUL is built
    // with an explicit length of 3, since a plain literal would end at "A".
    const TRuleCase cases[] = {
        {"a game's entry as it was made", [](TFormEntry&) {}, false, true},
        {"a name of 20 characters, the most the name entry takes",
         [](TFormEntry& e) { e.Name = std::string(20, 'x'); }, true, true},
        {"a name of 21 characters", [](TFormEntry& e) { e.Name = std::string(21, 'x'); }, true,
         false},
        {"an empty name", [](TFormEntry& e) { e.Name.clear(); }, true, false},
        {"umlauts, the euro sign as byte 172, a no-break space and y with diaeresis",
         [](TFormEntry& e) { e.Name = "J\xE4ger \xAC\xA0\xFF"; }, true, true},
        {"a TAB would split the reply's line", [](TFormEntry& e) { e.Name = "A\tB"; }, true, false},
        {"a line feed", [](TFormEntry& e) { e.Name = "A\nB"; }, true, false},
        {"a NUL", [](TFormEntry& e) { e.Name = std::string("A\0B", 3); }, true, false},
        {"DEL", [](TFormEntry& e) { e.Name = "A\x7F"; }, true, false},
        {"the first C1 control", [](TFormEntry& e) { e.Name = "A\x80"; }, true, false},
        {"the last C1 control", [](TFormEntry& e) { e.Name = "A\x9F"; }, true, false},
        {"a score of 0", [](TFormEntry& e) { e.Score = 0; }, true, false},
        {"a negative score", [](TFormEntry& e) { e.Score = -5; }, true, false},
        {"made a day ahead of the server's clock",
         [](TFormEntry& e) { e.Timestamp = int32_t(NOW + ENTRY_FUTURE_SECONDS); }, true, true},
        {"made more than a day ahead",
         [](TFormEntry& e) { e.Timestamp = int32_t(NOW + ENTRY_FUTURE_SECONDS + 1); }, true, false},
        {"made long ago", [](TFormEntry& e) { e.Timestamp = 0; }, true, true},
        {"a score raised after the checksum", [](TFormEntry& e) { e.Score += 1000; }, false, false},
        {"a name changed after the checksum", [](TFormEntry& e) { e.Name = "Grinch"; }, false,
         false},
        {"a time changed after the checksum", [](TFormEntry& e) { e.Timestamp -= 1; }, false,
         false},
        {"a game id changed after the checksum", [](TFormEntry& e) { e.UID2 += 1; }, false, false},
        {"a checksum off by one", [](TFormEntry& e) { e.Checksum += 1; }, false, false},
    };
    const TEntryRules rules(NOW);
    for (const TRuleCase& rule : cases) {
        TFormEntry entry = Valid();
        rule.Change(entry);
        // With a fresh checksum only the changed field can be the reason for a refusal. Cases
        // without it test the checksum itself: the score goes from 4711 to 5711 but still carries
        // the checksum made for 4711.
        if (rule.Resign) entry.Checksum = GameChecksum(entry);
        const std::string refusal = rules.Refusal(entry);
        EXPECT_EQ(refusal.empty(), rule.Stored) << rule.Why << ": " << refusal;
    }
}

TEST(EntryRules, StoreTheNameAsTextAndGiveItBackByteForByte) {
    TFormEntry entry = Valid();
    entry.Name = "J\xE4ger \xAC";
    const TStoredEntry stored = TEntryRules::ToStored(entry);
    // The seven Latin-1 bytes become nine in UTF-8, as E4 and AC take two each; the next check
    // turns them back into the original seven.
    EXPECT_EQ(stored.Name, "J\u00E4ger \u00AC");
    EXPECT_EQ(Utf8ToLatin1(stored.Name), entry.Name);
    EXPECT_EQ(stored.Score, entry.Score);
    EXPECT_EQ(stored.Timestamp, entry.Timestamp);
    EXPECT_EQ(stored.UID1, entry.UID1);
    EXPECT_EQ(stored.UID2, entry.UID2);
    EXPECT_EQ(stored.Checksum, entry.Checksum);
}
