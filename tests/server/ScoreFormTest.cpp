// The form reader: what the game sends is read into entries byte for byte, and every way a
// body can be malformed is refused as a whole with its status, nothing half read.
#include <gtest/gtest.h>

#include <string>

#include "server/exchange/TScoreForm.h"

namespace {

// One whole entry's pairs, as the game writes them.
std::string Pairs(int i, const std::string& score = "100", const std::string& name = "Elf",
                  const std::string& timestamp = "1765800000") {
    // The result starts with '&' so that it can follow "game=xmq" or another entry; a test that
    // wants it first cuts that off with substr(1). Values go in as given, so a caller passes them
    // already escaped, or broken on purpose.
    const std::string n = std::to_string(i);
    return "&score_" + n + "=" + score + "&name_" + n + "=" + name + "&checku_" + n + "=" +
           timestamp + "&checkv_" + n + "=1000&checkx_" + n + "=2000&checky_" + n + "=77";
}

// Indices run from 0 to count - 1, without a gap, as the reader demands.
std::string Entries(int count) {
    std::string body = "game=xmq";
    for (int i = 0; i < count; ++i) body += Pairs(i);
    return body;
}

struct TBadBody {
    const char* Why;
    std::string Body;
    int Status;
};

} // namespace

// The four check fields land in Timestamp (checku), UID1 (checkv), UID2 (checkx) and Checksum
// (checky). Their values all differ, so two fields swapped would show, and the last two are the
// ends of the 32-bit range, which must still be accepted.
TEST(ScoreForm, ReadsTheGamesBodyByteForByte) {
    // As the game encodes "Jäger €": every byte that is not a letter or a digit escaped, the
    // euro sign as the byte 172 the game keeps it as.
    const TScoreForm form = TScoreForm::Read(
        "game=xmq&score_0=1234&name_0=J%E4ger%20%AC&checku_0=1765800000&checkv_0=-5&checkx_0="
        "2147483647&checky_0=-2147483648" +
        Pairs(1, "7", "Elf%207"));
    ASSERT_TRUE(form.Ok()) << form.Reason;
    ASSERT_EQ(form.Entries.size(), 2u);
    const TFormEntry& first = form.Entries[0];
    EXPECT_EQ(first.Score, 1234);
    // One byte per escape, not UTF-8: %E4 becomes the byte E4 and %AC the byte AC, which is 172.
    // In the literal, \xE4 ends before the 'g' because that is not a hexadecimal digit.
    EXPECT_EQ(first.Name, "J\xE4ger \xAC");
    EXPECT_EQ(first.Timestamp, 1765800000);
    EXPECT_EQ(first.UID1, -5);
    EXPECT_EQ(first.UID2, 2147483647);
    EXPECT_EQ(first.Checksum, -2147483648);
    EXPECT_EQ(form.Entries[1].Score, 7);
    // An escape takes exactly two digits: "%207" is a space and then a 7.
    EXPECT_EQ(form.Entries[1].Name, "Elf 7");
}

TEST(ScoreForm, AcceptsWhatIsWellFormedButNotTheGamesOwnSpelling) {
    // An empty list; pairs in any order; '+' for a space; lower-case escapes; an empty name
    // (the rules drop that entry, the rest of the request still counts).
    EXPECT_TRUE(TScoreForm::Read("game=xmq").Ok());
    EXPECT_TRUE(TScoreForm::Read("game=xmq").Entries.empty());

    // The game pair stands in the middle and the checksum comes first, so neither a missing game
    // nor a missing field can be judged before the whole body is read.
    const TScoreForm shuffled = TScoreForm::Read(
        "checky_0=1&name_0=A+b%e4&checkx_0=3&game=xmq&checkv_0=2&score_0=5&checku_0=4");
    ASSERT_TRUE(shuffled.Ok()) << shuffled.Reason;
    EXPECT_EQ(shuffled.Entries[0].Name, "A b\xE4");
    EXPECT_EQ(shuffled.Entries[0].Score, 5);

    // An empty text is a valid name, while an empty number is refused, as a case further down
    // shows.
    const TScoreForm empty = TScoreForm::Read("game=xmq" + Pairs(0, "5", ""));
    ASSERT_TRUE(empty.Ok()) << empty.Reason;
    EXPECT_EQ(empty.Entries[0].Name, "");

    // Ten is the most that is accepted; the eleventh entry turns the status into 413.
    const TScoreForm ten = TScoreForm::Read(Entries(10));
    ASSERT_TRUE(ten.Ok()) << ten.Reason;
    EXPECT_EQ(ten.Entries.size(), 10u);
}

TEST(ScoreForm, RefusesEveryMalformedBodyWhole) {
    // Each body should have a single fault, so substr(1) drops the leading '&' where it would add
    // an empty pair. Numbers are judged after decoding: "%2B5" becomes "+5" and "+5" becomes " 5",
    // and both are refused. 2147483648 and -2147483649 lie one past either end of the range. The
    // limit of ten counts entries and not the index itself: 999999999 alone is a gap, status 400,
    // while score_10 after ten whole entries is 413 although its other fields are missing.
    const TBadBody cases[] = {
        {"an empty body names no game", "", 400},
        {"no game pair", Pairs(0).substr(1), 400},
        {"another game", "game=xmz" + Pairs(0), 400},
        {"the game given twice", "game=xmq&game=xmq", 400},
        {"an empty pair", "game=xmq&" + Pairs(0).substr(1) + "&", 400},
        {"a pair without '='", "game=xmq&score_0" + Pairs(0), 400},
        {"an escape cut off at the end", "game=xmq" + Pairs(0, "1", "Elf%4"), 400},
        {"a lone percent sign", "game=xmq" + Pairs(0, "1", "%"), 400},
        {"an escape that is not hexadecimal", "game=xmq" + Pairs(0, "1", "%G1"), 400},
        {"an escape in a key", "game=xmq&sc%ZZore_0=1", 400},
        {"a field given twice", "game=xmq" + Pairs(0) + "&score_0=5", 400},
        {"a name given twice", "game=xmq" + Pairs(0) + "&name_0=Elf", 400},
        {"an entry without its checksum",
         "game=xmq&score_0=1&name_0=A&checku_0=1&checkv_0=1&checkx_0=1", 400},
        {"an unknown field", "game=xmq" + Pairs(0) + "&level_0=3", 400},
        {"a field without index", "game=xmq&score=3", 400},
        {"an index with a leading zero", "game=xmq" + Pairs(0) + "&score_01=3", 400},
        {"an index that is not a number", "game=xmq&score_a=3", 400},
        {"an empty index", "game=xmq&score_=3", 400},
        {"a negative index", "game=xmq&score_-1=3", 400},
        {"an index of ten digits", "game=xmq&score_1000000000=3", 400},
        {"indices with a gap", "game=xmq" + Pairs(0) + Pairs(2), 400},
        {"indices not starting at 0", "game=xmq" + Pairs(1), 400},
        {"a lone index far out", "game=xmq" + Pairs(999999999), 400},
        {"a score above 32 bits", "game=xmq" + Pairs(0, "2147483648"), 400},
        {"a score below 32 bits", "game=xmq" + Pairs(0, "-2147483649"), 400},
        {"a score of many digits", "game=xmq" + Pairs(0, "99999999999999999999999"), 400},
        {"a number with trailing letters", "game=xmq" + Pairs(0, "12x"), 400},
        {"an empty number", "game=xmq" + Pairs(0, ""), 400},
        {"a plus sign", "game=xmq" + Pairs(0, "%2B5"), 400},
        {"a leading space", "game=xmq" + Pairs(0, "+5"), 400},
        {"a hexadecimal number", "game=xmq" + Pairs(0, "0x10"), 400},
        {"a fraction", "game=xmq" + Pairs(0, "100", "Elf", "1.5"), 400},
        {"eleven entries are more than the game keeps", Entries(11), 413},
        {"an eleventh index, even without its other fields", Entries(10) + "&score_10=1", 413},
    };
    for (const TBadBody& bad : cases) {
        const TScoreForm form = TScoreForm::Read(bad.Body);
        EXPECT_EQ(form.Status, bad.Status) << bad.Why << ": " << bad.Body;
        // Some bodies hold a whole valid entry before the fault, such as the one that repeats
        // score_0 at its end; that entry must not be handed out either.
        EXPECT_TRUE(form.Entries.empty()) << bad.Why;
        EXPECT_FALSE(form.Reason.empty()) << bad.Why;
    }
}
