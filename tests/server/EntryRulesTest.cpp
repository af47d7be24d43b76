// The rules an entry must pass to be stored: the game's own checksum, and fields the game's
// name entry and clock can give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "highscores/THighscore.h"
#include "server/exchange/GameScoreBound.h"
#include "server/exchange/Latin1.h"
#include "server/exchange/RefusalReasons.h"
#include "server/exchange/TEntryRules.h"

namespace {

// Checks which submitted entries are accepted, how their names are converted for storage and how
// many points a game of a given length may bring. Most cases start from Valid(), change a field or
// two, and sign the entry again where the checksum is not what is being tested.
// TEntryRules::Refusal then answers with a reason, or with an empty text for an entry to be
// stored. The time is fixed here and handed to the rules, so the results do not depend on the day
// the tests run.
constexpr int64_t NOW = 1765800000;

// The checksum the game gives this entry: over its name as characters, one per byte.
int32_t GameChecksum(const TFormEntry& entry) {
    // Taken from the game's own class rather than from a second formula here, so the rules are
    // measured against what the game computes.
    return THighscore::Create(entry.Score, Latin1ToUtf8(entry.Name), entry.Timestamp, entry.UID1,
                              entry.UID2, 0)
        ->CreateChecksum();
}

// An entry that passes every rule: made an hour before NOW, with 4711 points in a game of 234567 -
// 123456 = 111111 ms.
TFormEntry Valid() {
    TFormEntry entry;
    entry.Score = 4711;
    entry.Name = "Christkind";
    entry.Timestamp = int32_t(NOW - 3600);
    entry.UID1 = 123456;
    entry.UID2 = 234567;
    // Last, because the checksum covers the fields set above.
    entry.Checksum = GameChecksum(entry);
    return entry;
}

// With Resign the checksum fits the changed entry, so a refusal must come from a rule about the
// field. Without it the old checksum stays, and a changed field must be caught by that alone.
struct TRuleCase {
    const char* Why;
    std::function<void(TFormEntry&)> Change;
    bool Resign; // the game's checksum made anew after the change, as a real game would have
    bool Stored;
};

} // namespace

TEST(EntryRules, KeepOnlyWhatTheGameCouldHaveMade) {
    const TRuleCase cases[] = {
        {"a game's entry as it was made", [](TFormEntry&) {}, false, true},
        {"a name of 20 characters, the most the name entry takes",
         [](TFormEntry& e) { e.Name = std::string(20, 'x'); }, true, true},
        {"a name of 21 characters", [](TFormEntry& e) { e.Name = std::string(21, 'x'); }, true,
         false},
        {"an empty name", [](TFormEntry& e) { e.Name.clear(); }, true, false},
        {"umlauts, the euro sign as byte 172, a no-break space and y with diaeresis",
         [](TFormEntry& e) { e.Name = "J\xE4ger \xAC\xA0\xFF"; }, true, true},
        {"only spaces", [](TFormEntry& e) { e.Name = "   "; }, true, false},
        {"only no-break spaces", [](TFormEntry& e) { e.Name = "\xA0\xA0"; }, true, false},
        {"only a soft hyphen", [](TFormEntry& e) { e.Name = "\xAD"; }, true, false},
        {"spaces, no-break spaces and soft hyphens mixed",
         [](TFormEntry& e) { e.Name = " \xA0\xAD \xA0"; }, true, false},
        {"one letter among the blanks", [](TFormEntry& e) { e.Name = " \xA0x\xAD "; }, true, true},
        {"a lone dot", [](TFormEntry& e) { e.Name = "."; }, true, true},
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
        {"made at the earliest time allowed",
         [](TFormEntry& e) { e.Timestamp = int32_t(ENTRY_EARLIEST_SECONDS); }, true, true},
        {"made a second before it",
         [](TFormEntry& e) { e.Timestamp = int32_t(ENTRY_EARLIEST_SECONDS - 1); }, true, false},
        {"a clock that was never set: 1970", [](TFormEntry& e) { e.Timestamp = 0; }, true, false},
        {"made in 1901, the earliest a 32-bit time can say",
         [](TFormEntry& e) { e.Timestamp = INT32_MIN; }, true, false},
        {"2,147,483,647 points in an 11 ms game",
         [](TFormEntry& e) {
             e.Score = INT32_MAX;
             // The length is UID2 - UID1, so this game lasted 11 ms.
             e.UID2 = e.UID1 + 11;
         },
         true, false},
        {"the game's points in a game of no length", [](TFormEntry& e) { e.UID2 = e.UID1; }, true,
         false},
        {"a few points in a game of no length",
         [](TFormEntry& e) {
             // The bound is above zero even for a length of 0: 100 points pass where the 4711 of
             // the case before do not.
             e.Score = 100;
             e.UID2 = e.UID1;
         },
         true, true},
        {"a game that ends before it starts",
         [](TFormEntry& e) {
             e.Score = 1;
             // A length of -1 ms is refused however low the score is; here it is a single point.
             e.UID2 = e.UID1 - 1;
         },
         true, false},
        {"a game over the clock's wrap, 111 s long",
         [](TFormEntry& e) {
             e.UID1 = INT32_MAX - 1000;
             // 1000 ms up to INT32_MAX, one more to step over to INT32_MIN, then 110000: 111001 ms
             // in all, enough for the 4711 points.
             e.UID2 = INT32_MIN + 110000;
         },
         true, true},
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
        // A fresh entry each time, so that one case's change does not reach the next.
        TFormEntry entry = Valid();
        rule.Change(entry);
        // Only after the change, or the checksum would still be that of the old fields.
        if (rule.Resign) entry.Checksum = GameChecksum(entry);
        const std::string refusal = rules.Refusal(entry);
        EXPECT_EQ(refusal.empty(), rule.Stored) << rule.Why << ": " << refusal;
        // Each refusal has its own series in the metrics, not "other".
        if (!refusal.empty()) {
            // "other" is the label for a reason without a series of its own; a new rule needs its
            // label too, or its case fails here.
            EXPECT_NE(EntryRefusalLabel(refusal), "other") << rule.Why << ": " << refusal;
        }
    }
}

TEST(EntryRules, StoreTheNameAsTextAndGiveItBackByteForByte) {
    TFormEntry entry = Valid();
    entry.Name = "J\xE4ger \xAC";
    const TStoredEntry stored = TEntryRules::ToStored(entry);
    // Each byte becomes the character with the same number. Byte 0xAC, the game's euro sign, is
    // therefore stored as U+00AC and not as U+20AC, and the way back yields the same byte.
    EXPECT_EQ(stored.Name, "J\u00E4ger \u00AC");
    EXPECT_EQ(Utf8ToLatin1(stored.Name), entry.Name);
    EXPECT_EQ(stored.Score, entry.Score);
    EXPECT_EQ(stored.Timestamp, entry.Timestamp);
    EXPECT_EQ(stored.UID1, entry.UID1);
    EXPECT_EQ(stored.UID2, entry.UID2);
    EXPECT_EQ(stored.Checksum, entry.Checksum);
}

TEST(EntryRules, GameLengthIsTheClockDifferenceOverTheWrap) {
    const struct {
        // The clock readings are 32-bit and wrap, the length is their difference read as a signed
        // 32-bit number. From INT32_MAX - 9 to INT32_MIN + 10 it is 9 + 1 + 10 = 20; from
        // INT32_MIN to INT32_MAX it comes out as -1, not as some 49 days.
        int32_t Start, End;
        int64_t Length;
    } cases[] = {
        {1000, 2000, 1000},
        {-5000, 5000, 10000},
        {INT32_MAX, INT32_MIN, 1},
        {INT32_MAX - 9, INT32_MIN + 10, 20},
        {7, 7, 0},
        {5, 3, -2},
        {INT32_MIN, INT32_MAX, -1},
        {0, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameLengthMillis(c.Start, c.End), c.Length) << c.Start << " to " << c.End;
    }
}

namespace {

// What a flawless player scores in a game of `lengthMillis`, added up sled by sled as the
// play field does: every launch due in the game, each sled at the top of its speed range on
// the top track, every gift dropped dead centre on its house, and the highest light pattern
// on the first hit and on every fifth after it, as soon as the marks allow.
int64_t FlawlessGame(int64_t lengthMillis) {
    // The greatest double below 1.7f: the speed range does not include its upper end.
    const double topSpread = std::nextafter(double(1.7f), 0.0);
    int64_t points = 0;
    // One launch every 2000 ms, the first at 2000: a game of 20,000 ms has 10.
    for (int64_t launch = 1; launch * 2000 <= lengthMillis; ++launch) {
        // The speed grows with the root of the launches so far. The first sled has (19 + 7.2 x
        // 5.745) x 1.7 / 1000, about 0.1026.
        const double speed =
            (19 + double(7.2f) * std::sqrt(double(launch - 1 + 33))) * topSpread / 1000;
        // Cut to whole points for each sled, before adding: the first gives 246, from 246.27.
        points += int64_t(100.0 * std::fabs(speed * 20) * double(1.2f));
        // Launches 1, 6, 11 and so on bring 500 more, so the first sled is worth 746 in all.
        if (launch % 5 == 1) points += 5 * 100;
    }
    return points;
}

} // namespace

TEST(EntryRules, ScoresUpToWhatTheGameCanReachInItsLength) {
    const TEntryRules rules(NOW);
    const int64_t lengths[] = {20'000, 111'111, 5 * 60'000, 60 * 60'000, 24 * 60 * 60'000};
    for (int64_t length : lengths) {
        const int64_t most = MostGamePoints(length);
        // Leaves room for most + 1, which is narrowed to the entry's 32-bit score below.
        ASSERT_LT(most, INT32_MAX) << length;
        const int64_t flawless = FlawlessGame(length);
        EXPECT_GE(most, flawless) << "a flawless game of " << length << " ms must be kept";
        // Generous, but not so loose that it lets anything through.
        EXPECT_LE(most, 4 * flawless + 2000) << length;

        // The bound itself is still allowed and one point more is not, which pins the comparison
        // at its edge.
        const struct {
            int64_t Score;
            bool Stored;
        } scores[] = {{flawless, true}, {most, true}, {most + 1, false}};
        for (const auto& score : scores) {
            TFormEntry entry = Valid();
            entry.Score = int32_t(score.Score);
            entry.UID1 = -1000;
            // Starting below zero makes each game cross 0 on the clock: 20,000 ms run from -1000
            // to 19000. Even the full day fits into 32 bits.
            entry.UID2 = int32_t(-1000 + length);
            // Signed anew, so that only the score's bound can refuse the entry.
            entry.Checksum = GameChecksum(entry);
            const std::string refusal = rules.Refusal(entry);
            EXPECT_EQ(refusal.empty(), score.Stored)
                << score.Score << " points in " << length << " ms: " << refusal;
        }
    }
}
