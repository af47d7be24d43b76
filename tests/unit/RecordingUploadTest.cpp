// The recordings "Online" sends before the list: their body, the server's reply as the game
// reads it, an older server's 404, and the base64 they travel in.
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "OnlineExchangeTest.h"
#include "highscores/Base64.h"
#include "highscores/THighscoreList.h"
#include "highscores/TRecordingUpload.h"
#include "highscores/TRecordingsFile.h"
#include "platform/headless/Headless.h"

namespace {

TReceiveBuffer Received(const std::string& bytes) {
    TReceiveBuffer received;
    received.Append(bytes.data(), bytes.size());
    return received;
}

} // namespace

// Each vector is written once, in the standard alphabet; the loop derives its URL form by dropping
// the padding and swapping the two letters, then checks both directions for both.
TEST(Base64, BothAlphabetsRoundTripAndRefuseWhatNoEncodingGives) {
    // RFC 4648's vectors, and the two letters the alphabets spell apart.
    const std::pair<std::string, std::string> standard[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : standard) {
        EXPECT_EQ(Base64Encode(bytes, TBase64::STANDARD), text);
        std::string back;
        EXPECT_TRUE(Base64Decode(text, TBase64::STANDARD, back)) << text;
        EXPECT_EQ(back, bytes);
        std::string url = text;
        // For the empty vector find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase
        // leaves the empty string as it is.
        url.erase(url.find_last_not_of('=') + 1);
        for (char& c : url) c = c == '+' ? '-' : c == '/' ? '_' : c;
        EXPECT_EQ(Base64Encode(bytes, TBase64::URL), url);
        EXPECT_TRUE(Base64Decode(url, TBase64::URL, back)) << url;
        EXPECT_EQ(back, bytes);
    }
    std::string ignored;
    // Missing or short padding, a single letter, a stray character and the other alphabet's
    // letters are refused. So is Zh==: its h is 33, which leaves a bit set below the one whole
    // byte, where the g of Zg== is 32 and leaves none.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zh==", "Zm9v!", "-_8="})
        EXPECT_FALSE(Base64Decode(bad, TBase64::STANDARD, ignored)) << bad;
    // This alphabet goes without padding, so here Zg== is the bad form. A lone Z holds six bits,
    // too few for a byte.
    for (const char* bad : {"Z", "Zh", "Zg==", "+/8", "Zm9v Zg"})
        EXPECT_FALSE(Base64Decode(bad, TBase64::URL, ignored)) << bad;
}

TEST(RecordingUpload, TheBodyIsTheListsPairsWithEachRecordingAfterItsEntry) {
    auto first = THighscore::Create(1234, "Elf 7", 1765800000, 1000, 61000, 0);
    first->Checksum = first->CreateChecksum();
    auto second = THighscore::Create(99, "\u00C4", 1765800001, -5, 7, 0);
    second->Checksum = second->CreateChecksum();
    THighscoreList list;
    list.List.AddLast(first);
    // Cuts off the eight characters of game=xmq, which the expected body puts in front once for
    // both entries.
    const std::string firstPairs = list.Dump().substr(8);
    list.List.Clear();
    list.List.AddLast(second);
    std::string secondPairs = list.Dump().substr(8);
    // The second entry was dumped alone and so has index 0, but it comes second in the body. The
    // replacement is as long as the match and does not match again, so the search can go on from
    // the same place.
    for (size_t at = 0; (at = secondPairs.find("_0=")) != std::string::npos;)
        secondPairs.replace(at, 3, "_1=");
    EXPECT_EQ(TRecordingUpload::Body({{first, "\xfb\xff"}, {second, "foo"}}),
              "game=xmq" + firstPairs + "&rec_0=-_8" + secondPairs + "&rec_1=Zm9v");
}

TEST(RecordingUpload, OnlyTheIndicesAfterTheBannerMarkedOkAreConfirmed) {
    const std::pair<const char*, std::vector<size_t>> replies[] = {
        {"HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n", {}},
        {"HTTP/1.1 200 OK\r\n\r\n0\tok\r\n", {}},
        {"HTTP/1.1 200 OK\r\n\r\nGlitzerpost Aufzeichnungen:\r\n", {}},
        {"HTTP/1.1 200 OK\r\n\r\nGlitzerpost Aufzeichnungen:\r\n0\tok\r\n2\tok\r\n", {0, 2}},
        {"HTTP/1.1 503 x\r\n\r\nGlitzerpost Aufzeichnungen:\r\n1\tok\r\n1\tok\r\n", {1}},
        {"Glitzerpost Aufzeichnungen:\n3\tok\n1\tno\n\tok\nx\tok\n1 ok\n-1\tok\n", {}},
    };
    // Asked about 3 recordings, the reader takes indices 0 to 2. The status line does not decide:
    // the 503 reply with the banner confirms 1, and its repeated line counts once. The last reply
    // has an index out of range, a no, a missing index, a letter, a space for the TAB and a
    // negative number.
    for (const auto& [reply, confirmed] : replies) {
        TReceiveBuffer received = Received(reply);
        EXPECT_EQ(TRecordingUpload::Confirmed(received, 3), confirmed) << reply;
    }
}

TEST_F(OnlineExchangeTest, AServerThatDoesNotKnowTheRecordingsConfirmsNone) {
    LoopbackServer server({"HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n"});
    UseServer(server.Port());
    TRecordingsFile file;
    auto entry = THighscore::Create(300, "Rudi", 1765800000, 1000, 61000, 0);
    entry->Checksum = entry->CreateChecksum();
    file.Add(*entry, {1, 2, 3});
    bool delivered = false;
    // Once true, delivered stays true and the server is not asked again. The hook holds references
    // to locals, so it is taken off right after the call.
    Headless::SetDelayHook([&](int32_t) { delivered = delivered || server.WaitDelivered(0); });
    bool connected = false;
    TRecordingUpload::SendUnconfirmed(file, THighscoreList(), TNetDeadline(3000), connected);
    Headless::SetDelayHook(nullptr);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(connected);
    EXPECT_EQ(file.Unconfirmed().size(), 1u);
    const std::string request = server.Request();
    EXPECT_EQ(request.rfind("POST /xmq/aufzeichnungen.php HTTP/1.1\r\n", 0), 0u) << request;
    // The bytes 1, 2, 3 are AQID in base64.
    EXPECT_NE(request.find("&rec_0=AQID"), std::string::npos) << request;
}

TEST_F(OnlineExchangeTest, NothingToConfirmSendsNothing) {
    LoopbackServer server;
    UseServer(server.Port());
    TRecordingsFile file;
    // Starts as true so that the false below must come from the call.
    bool connected = true;
    TRecordingUpload::SendUnconfirmed(file, THighscoreList(), TNetDeadline(3000), connected);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(server.Accepted());
}
