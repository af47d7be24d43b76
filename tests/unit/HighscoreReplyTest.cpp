// What the online exchange reads: the lines of the reply, the banner, the entry lines, and
// that only the first data to arrive is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "OnlineExchangeTest.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/HighscoreReply.h"
#include "platform/Clock.h"
#include "platform/TReceiveBuffer.h"
#include "platform/headless/Headless.h"

namespace {

using TEntries = std::vector<std::pair<int32_t, std::string>>;

TEntries EntriesOf(const TList<THighscore>& list) {
    TEntries entries;
    list.ForEach([&](const THighscore& entry) { entries.emplace_back(entry.Score, entry.Name); });
    return entries;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
    TReceiveBuffer buffer;
    buffer.Append(bytes.data(), bytes.size());
    std::vector<std::string> lines;
    while (!buffer.Eof()) lines.push_back(buffer.ReadLine());
    return lines;
}

struct TLinesCase {
    std::string Bytes;
    std::vector<std::string> Lines;
};

const TLinesCase LINES_CASES[] = {
    {"", {}},
    {"a\nb\n", {"a", "b"}},
    {"a\nb", {"a", "b"}}, // the end of the bytes ends the last line
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\rb\r\r\n\r", {"ab", ""}},                 // CR is dropped wherever it stands
    {std::string("a\0b\0\n", 5), {"a", "b", ""}}, // NUL ends a line as LF does
    {"\n\n", {"", ""}},
    {"\xE4\xFF\x80\n", {"\xC3\xA4\xC3\xBF\xC2\x80"}}, // each byte is the character of its code
    {"\xC3\xA4", {"\xC3\x83\xC2\xA4"}},               // so UTF-8 on the wire is two characters
};

void PrintTo(const TLinesCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.Bytes);
}

class ReceivedLines : public testing::TestWithParam<TLinesCase> {};

} // namespace

TEST_P(ReceivedLines, EndAtLfNulOrTheEndAndLoseTheirCr) {
    EXPECT_EQ(LinesOf(GetParam().Bytes), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReceivedLines, testing::ValuesIn(LINES_CASES));

TEST(ReceivedLinesBuffer, TakesMoreBytesAfterAllWereRead) {
    TReceiveBuffer buffer;
    EXPECT_EQ(buffer.Eof(), 1);
    EXPECT_EQ(buffer.ReadLine(), "");
    buffer.Append("one\ntw", 6);
    EXPECT_EQ(buffer.ReadLine(), "one");
    EXPECT_EQ(buffer.Eof(), 0);
    EXPECT_EQ(buffer.ReadLine(), "tw");
    EXPECT_EQ(buffer.Eof(), 1);
    buffer.Append("o\n", 2);
    EXPECT_EQ(buffer.ReadLine(), "o");
    EXPECT_EQ(buffer.Eof(), 1);
}

namespace {

struct TEntryCase {
    std::string Line;
    bool Kept;
    int32_t Score;
    std::string Name;
};

const TEntryCase ENTRY_CASES[] = {
    {"500\tBob", true, 500, "Bob"},
    {"12x\tBob", true, 12, "Bob"}, // digits up to the first other character
    {"-5\tBob", true, -5, "Bob"},
    {"+7\tBob", true, 7, "Bob"},
    {"   42\tBob", true, 42, "Bob"}, // leading white space is skipped
    {"\v\f 42\tBob", true, 42, "Bob"},
    {"42 7\tBob", true, 42, "Bob"},
    {"500\t Bob \t Jr", true, 500, " Bob \t Jr"}, // the name is all after the first TAB
    {"500\t\xC3\xA4", true, 500, "\xC3\xA4"},
    {"2147483647\tMax", true, 2147483647, "Max"},
    {"-2147483648\tMin", true, -2147483647 - 1, "Min"},
    {"99999999999999999999\tBob", true, 2147483647, "Bob"}, // held to the 32-bit range
    {"-99999999999999999999\tBob", true, -2147483647 - 1, "Bob"},
    {"0\tBob", false, 0, ""},
    {"-0\tBob", false, 0, ""},
    {"Bob", false, 0, ""}, // no TAB
    {"500 Bob", false, 0, ""},
    {"500\t", false, 0, ""}, // empty name
    {"\t500\tBob", false, 0, ""},
    {"x42\tBob", false, 0, ""}, // no digits at the start
    {"- 5\tBob", false, 0, ""},
    {"--5\tBob", false, 0, ""},
    {"", false, 0, ""},
    {"Glitzerpost Highscore:", false, 0, ""},
};

void PrintTo(const TEntryCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.Line);
}

class EntryLine : public testing::TestWithParam<TEntryCase> {};

} // namespace

TEST_P(EntryLine, GivesScoreAndNameOrIsSkipped) {
    const std::shared_ptr<THighscore> entry = ReadHighscoreEntry(GetParam().Line);
    ASSERT_EQ(entry != nullptr, GetParam().Kept);
    if (!entry) return;
    EXPECT_EQ(entry->Score, GetParam().Score);
    EXPECT_EQ(entry->Name, GetParam().Name);
    EXPECT_EQ(entry->Timestamp, 0);
    EXPECT_EQ(entry->UID1, 0);
    EXPECT_EQ(entry->UID2, 0);
    EXPECT_EQ(entry->Checksum, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, EntryLine, testing::ValuesIn(ENTRY_CASES));

namespace {

const std::string HTTP_HEAD = "HTTP/1.1 200 OK\r\n"
                              "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                              "Connection: close\r\n"
                              "\r\n";

// A literal with NUL bytes in it, all of it.
template <size_t N> std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

struct TReplyCase {
    const char* Name;
    std::string Bytes;
    TEntries Entries;
};

const TReplyCase REPLY_CASES[] = {
    {"EntriesInTheServersOrder",
     HTTP_HEAD + "Glitzerpost Highscore:\r\n100\tKlein\r\n900\tGross\r\n500\tMittel\r\n",
     {{100, "Klein"}, {900, "Gross"}, {500, "Mittel"}}},
    {"NoBanner", HTTP_HEAD + "100\tKlein\r\n900\tGross\r\n", {}},
    {"EntryLinesBeforeTheBannerAreIgnored",
     "500\tFrueh\nGlitzerpost Highscore:\n600\tSpaet\n",
     {{600, "Spaet"}}},
    {"ABannerAgainIsSkipped",
     "Glitzerpost Highscore:\n1\tA\nGlitzerpost Highscore:\n2\tB\n",
     {{1, "A"}, {2, "B"}}},
    {"OnlyTheExactLineIsTheBanner",
     "Glitzerpost Highscore: \n glitzerpost Highscore:\nGlitzerpost Highscore\n1\tA\n",
     {}},
    {"CrInsideTheBannerIsDropped", "Glitzer\rpost Highscore:\r\r\n1\tA\n", {{1, "A"}}},
    {"SkippedLinesBetweenEntries",
     "Glitzerpost Highscore:\n1\tA\n0\tNull\nkein Tab\n3\t\n\n-5\tB\n",
     {{1, "A"}, {-5, "B"}}},
    {"CrDroppedInNames", "Glitzerpost Highscore:\r\n5\tB\ro\rb\r\n", {{5, "Bob"}}},
    {"NulEndsALine",
     Bytes("Glitzerpost Highscore:\0"
           "5\tBo\0"
           "7\tEve"),
     {{5, "Bo"}, {7, "Eve"}}},
    {"LatinOneNames", "Glitzerpost Highscore:\n5\tJ\xF6rg\n", {{5, "J\xC3\xB6rg"}}},
    {"LastLineWithoutLineEnd", "Glitzerpost Highscore:\n5\tA\n6\tB", {{5, "A"}, {6, "B"}}},
};

void PrintTo(const TReplyCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<TReplyCase>& info) {
    return info.param.Name;
}

class HighscoreReply : public testing::TestWithParam<TReplyCase> {};
class HighscoreReplyOverTheNetwork : public OnlineExchangeTest,
                                     public testing::WithParamInterface<TReplyCase> {};

} // namespace

TEST_P(HighscoreReply, GivesTheEntriesAfterTheBanner) {
    TReceiveBuffer received;
    received.Append(GetParam().Bytes.data(), GetParam().Bytes.size());
    TList<THighscore> entries;
    ReadHighscoreReply(received, entries);
    EXPECT_EQ(EntriesOf(entries), GetParam().Entries);
    EXPECT_EQ(received.Eof(), 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, HighscoreReply, testing::ValuesIn(REPLY_CASES), CaseName);

TEST_P(HighscoreReplyOverTheNetwork, FillsTheListWithTheEntriesAfterTheBanner) {
    LoopbackServer server({GetParam().Bytes});
    UseServer(server.Port());
    OnlineHighscores->List.AddLast(THighscore::Create(1, "Alt", 0, 0, 0, 0));
    const int32_t start = MilliSecs();
    ASSERT_TRUE(NetLoadAnswered(*OnlineHighscores, server));
    EXPECT_EQ(EntriesOf(OnlineHighscores->List), GetParam().Entries);
    // Finished as soon as the answer was read, long before the deadline.
    EXPECT_LE(ClockDiff(MilliSecs(), start), 2 * HIGHSCORE_POLL_MILLIS);
}

INSTANTIATE_TEST_SUITE_P(Replies, HighscoreReplyOverTheNetwork, testing::ValuesIn(REPLY_CASES),
                         CaseName);

TEST_F(OnlineExchangeTest, AReplyInTwoPartsGivesOnlyTheFirstPartsEntries) {
    // The second part brings a banner of its own, so that its entries would show whether a
    // reader that went on took it for a new reply or for the rest of the first.
    LoopbackServer server({"Glitzerpost Highscore:\r\n300\tErste\r\n200\tZweite\r\n",
                           "Glitzerpost Highscore:\r\n100\tDritte\r\n50\tVierte\r\n"});
    UseServer(server.Port());
    THighscoreList list;
    bool secondDelivered = false;
    Headless::SetDelayHook([&](int32_t) {
        if (!server.WaitDelivered(0) || list.List.IsEmpty() || secondDelivered) return;
        // The first part has been read: the second arrives now, while the exchange still
        // runs and could read it.
        server.Release(1);
        secondDelivered = server.WaitDelivered(1);
    });
    NetLoad(list);
    Headless::SetDelayHook(nullptr);
    ASSERT_TRUE(secondDelivered);
    EXPECT_EQ(EntriesOf(list.List), (TEntries{{300, "Erste"}, {200, "Zweite"}}));
}
