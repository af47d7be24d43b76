// What the online exchange sends: the body Dump builds, the names UrlEncode writes, and the
// request as the server receives it, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "OnlineExchangeTest.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"

namespace {

struct TEncodeCase {
    std::string Text; // UTF-8, as the game keeps names
    std::string Encoded;
};

const TEncodeCase ENCODE_CASES[] = {
    {"", ""},
    {" ", "%20"},
    {"-", "%2D"},
    {"Elf 7", "Elf%207"},
    {"\xC3\xA4", "%E4"},         // ä is one character, so one byte: never two
    {"J\xC3\xB6rg", "J%F6rg"},   // ö
    {"\xC3\xBF", "%FF"},         // ÿ, the last code that fits a byte
    {"\xE2\x82\xAC", "%AC"},     // € (8364 = 0x20AC): its low byte
    {"\xC5\x81", "A"},           // Ł (0x141): its low byte is the letter A
    {"\xC4\xB0", "0"},           // İ (0x130): its low byte is the digit 0
    {"\xF0\x9F\x8E\x84", "%84"}, // a Christmas tree (0x1F384), beyond the first plane
    {std::string("a\0b", 3), "a%00b"},
    {"\t\r\n\x7F", "%09%0D%0A%7F"},
    {"0123456789", "0123456789"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
    // Every ASCII punctuation sign, none left as it is.
    {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
     "%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%5F%60%7B%7C"
     "%7D%7E"},
    {"\xFF", "%FF"}, // a byte that is not UTF-8 stands for the character of its own value
};

void PrintTo(const TEncodeCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.Text);
}

class UrlEncode : public testing::TestWithParam<TEncodeCase> {};

} // namespace

TEST_P(UrlEncode, WritesLettersAndDigitsAsTheyAreAndEveryOtherByteInHex) {
    EXPECT_EQ(THighscoreList::UrlEncode(GetParam().Text), GetParam().Encoded);
}

INSTANTIATE_TEST_SUITE_P(Names, UrlEncode, testing::ValuesIn(ENCODE_CASES));

TEST(HighscoreDump, AnEmptyListIsTheGameAlone) {
    EXPECT_EQ(THighscoreList().Dump(), "game=xmq");
}

TEST(HighscoreDump, EachEntryGivesSixPairsWithAllItsFieldsInListOrder) {
    THighscoreList list;
    list.List.AddLast(THighscore::Create(1234, "Elf 7", 1700000000, 1000, 2000, -123456789));
    list.List.AddLast(THighscore::Create(-5, "\xC3\xA4", -2147483647 - 1, -1, 0, 2147483647));
    EXPECT_EQ(list.Dump(), "game=xmq"
                           "&score_0=1234&name_0=Elf%207&checku_0=1700000000&checkv_0=1000"
                           "&checkx_0=2000&checky_0=-123456789"
                           "&score_1=-5&name_1=%E4&checku_1=-2147483648&checkv_1=-1"
                           "&checkx_1=0&checky_1=2147483647");
}

namespace {

struct TRequestCase {
    const char* Name;
    std::vector<THighscore> Entries;
    std::string Expected;
};

const std::string HEAD = "POST /xmq/highscore.php HTTP/1.1\r\n"
                         "host: highscores.example\r\n"
                         "user-agent: Glitzerpost\r\n"
                         "accept: */*\r\n"
                         "connection: close\r\n"
                         "content-type: application/x-www-form-urlencoded\r\n";

THighscore Entry(int32_t score, const std::string& name, int32_t timestamp, int32_t uid1,
                 int32_t uid2, int32_t checksum) {
    return *THighscore::Create(score, name, timestamp, uid1, uid2, checksum);
}

const TRequestCase REQUEST_CASES[] = {
    {"EmptyList", {}, HEAD + "content-length: 8\r\n\r\ngame=xmq\r\n\r\n\r\n"},
    {"TenEntries",
     {
         Entry(1234, "Elf 7", 1700000000, 1000, 2000, -123456789),
         Entry(999, "Anna", 1700000100, -1, 0, 42),
         Entry(800, "J\xC3\xB6rg-Peter", 1700000200, 12345, 67890, 2147483647),
         Entry(700, "\xE2\x82\xACuro", 0, 0, 0, 0),
         Entry(600, "a&b=c", 1, 2, 3, 4),
         Entry(500, "", -2147483647 - 1, -2, -3, -4),
         Entry(400, "Zz9", 1765800000, 99, 100, 101),
         Entry(300, "x y z", 5, 6, 7, 8),
         Entry(-5, "Weihnachtsmann", 1700000300, 1, 1, 1),
         Entry(0, "\xC3\x9C!", 1700000400, 2, 2, 2),
     },
     HEAD + "content-length: 824\r\n\r\n"
            "game=xmq"
            "&score_0=1234&name_0=Elf%207&checku_0=1700000000&checkv_0=1000&checkx_0=2000"
            "&checky_0=-123456789"
            "&score_1=999&name_1=Anna&checku_1=1700000100&checkv_1=-1&checkx_1=0&checky_1=42"
            "&score_2=800&name_2=J%F6rg%2DPeter&checku_2=1700000200&checkv_2=12345"
            "&checkx_2=67890&checky_2=2147483647"
            "&score_3=700&name_3=%ACuro&checku_3=0&checkv_3=0&checkx_3=0&checky_3=0"
            "&score_4=600&name_4=a%26b%3Dc&checku_4=1&checkv_4=2&checkx_4=3&checky_4=4"
            "&score_5=500&name_5=&checku_5=-2147483648&checkv_5=-2&checkx_5=-3&checky_5=-4"
            "&score_6=400&name_6=Zz9&checku_6=1765800000&checkv_6=99&checkx_6=100"
            "&checky_6=101"
            "&score_7=300&name_7=x%20y%20z&checku_7=5&checkv_7=6&checkx_7=7&checky_7=8"
            "&score_8=-5&name_8=Weihnachtsmann&checku_8=1700000300&checkv_8=1&checkx_8=1"
            "&checky_8=1"
            "&score_9=0&name_9=%DC%21&checku_9=1700000400&checkv_9=2&checkx_9=2&checky_9=2"
            "\r\n\r\n\r\n"},
};

void PrintTo(const TRequestCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<TRequestCase>& info) {
    return info.param.Name;
}

class HighscoreRequest : public OnlineExchangeTest,
                         public testing::WithParamInterface<TRequestCase> {};

} // namespace

TEST_P(HighscoreRequest, ReachesTheServerByteForByte) {
    LoopbackServer server; // reads the request and never answers
    UseServer(server.Port());
    for (const THighscore& entry : GetParam().Entries)
        LocalHighscores->List.AddLast(std::make_shared<THighscore>(entry));
    const std::string output = NetLoad(*OnlineHighscores);
    EXPECT_EQ(server.Request(), GetParam().Expected);
    // The body also goes to standard output, after a line break and with none after it.
    const size_t bodyAt = GetParam().Expected.find("game=xmq");
    const std::string body = GetParam().Expected.substr(
        bodyAt, GetParam().Expected.size() - bodyAt - std::string("\r\n\r\n\r\n").size());
    EXPECT_EQ(output, "\nSent request: " + body);
}

INSTANTIATE_TEST_SUITE_P(Lists, HighscoreRequest, testing::ValuesIn(REQUEST_CASES), CaseName);

TEST_F(OnlineExchangeTest, SendsTheLocalListWhicheverListItFills) {
    LoopbackServer server;
    UseServer(server.Port());
    LocalHighscores->List.AddLast(THighscore::Create(77, "Ole", 1, 2, 3, 4));
    THighscoreList other;
    other.List.AddLast(THighscore::Create(5, "Nicht gesendet", 0, 0, 0, 0));
    NetLoad(other);
    EXPECT_NE(server.Request().find("\r\n\r\ngame=xmq&score_0=77&name_0=Ole&checku_0=1"),
              std::string::npos);
    EXPECT_TRUE(other.List.IsEmpty());
    EXPECT_EQ(LocalHighscores->List.Count(), 1);
}
