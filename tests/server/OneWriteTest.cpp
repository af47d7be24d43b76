// The game reads what has arrived at the first moment anything has arrived, and nothing
// after. So the whole reply must arrive at once, and the close must never become a reset
// that could throw away a reply the game has not read yet.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Loopback.h"
#include "RawClient.h"
#include "RunningServer.h"
#include "platform/Utf8.h"
#include "server/exchange/TGameReply.h"

using namespace RawClient;

namespace {

// Ten entries as large as a reply can get: the highest scores and names of 20 characters
// that each take two bytes as UTF-8 but one in the reply. Scores this high take a game of
// days (the server refuses more points than a game's length allows), so these lasted 12.
std::vector<std::shared_ptr<THighscore>> LargestTable() {
    std::vector<std::shared_ptr<THighscore>> entries;
    for (int i = 0; i < 10; ++i) {
        std::string name;
        for (int c = 0; c < 19; ++c) name += "\u00E4";
        AppendUtf8(name, char32_t(0xE0 + i)); // ten different names
        entries.push_back(GameEntry(2147483647 - i, name, RecentSeconds(), i, i + 1'000'000'000));
    }
    return entries;
}

// What a client that reads once sees: the status, and every row of the table.
struct TOneRead {
    int Status = 0;
    size_t Rows = 0;
    size_t Bytes = 0;
};

TOneRead ReadLikeTheGame(int fd, const std::string& request) {
    SendAll(fd, request);
    const std::string once = ReadOnce(fd);
    return {Status(once), Table(once).size(), once.size()};
}

// A server that writes the headers and the body apart, the body only after the client has
// had the headers (it says so by sending a byte): what the one-write check must catch.
class SplitWriter {
  public:
    SplitWriter() : Listener(1) {
        Thread = std::thread([this] { Serve(); });
    }
    ~SplitWriter() { Thread.join(); }
    uint16_t Port() const { return Listener.Number(); }

  private:
    void Serve() {
        pollfd pending{Listener.Socket(), POLLIN, 0};
        if (poll(&pending, 1, 10000) <= 0) return;
        const int client = accept(Listener.Socket(), nullptr, nullptr);
        std::string body = "Glitzerpost Highscore:\n";
        for (int i = 0; i < 10; ++i) body += std::to_string(100 - i) + "\tName\n";
        ReadOnce(client); // the request
        SendAll(client,
                "HTTP/1.1 200 OK\r\ncontent-length: " + std::to_string(body.size()) + "\r\n\r\n");
        ReadOnce(client); // the client has read the headers
        SendAll(client, body);
        shutdown(client, SHUT_WR);
        ReadToEnd(client);
        close(client);
    }
    Loopback::TPort Listener;
    std::thread Thread;
};

} // namespace

TEST(OneWrite, TheWholeTableArrivesInOneReadAndFitsOneSegment) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_EQ(Status(Exchange(server.Port(), GameRequest(GameBody(LargestTable())))), 200);
    ASSERT_EQ(server.Stored().size(), 10u);

    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    const TOneRead read = ReadLikeTheGame(fd, GameRequest(GameBody({})));
    close(fd);
    EXPECT_EQ(read.Status, 200);
    EXPECT_EQ(read.Rows, 10u);
    EXPECT_LE(read.Bytes, GAME_REPLY_MAX_BYTES);
}

TEST(OneWrite, TheCheckCatchesHeadersAndBodyWrittenApart) {
    SplitWriter split;
    const int fd = Connect(split.Port());
    ASSERT_GE(fd, 0);
    const TOneRead read = ReadLikeTheGame(fd, GameRequest(GameBody({})));
    EXPECT_EQ(read.Status, 200);
    EXPECT_EQ(read.Rows, 0u);
    // The table was there, only later.
    SendAll(fd, "x");
    EXPECT_EQ(Table(ReadToEnd(fd)).size(), 10u);
    close(fd);
}

TEST(OneWrite, NoReplyIsLostToAResetWhenTheClientReadsLate) {
    // The game's request ends in 6 bytes its content-length does not count. Sent with the
    // request they are read with it; sent a moment later (a second segment) they arrive
    // after the request was read, and closing over them would reset the connection. The
    // client reads only after a pause, when the server has long closed.
    RunningServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_EQ(Status(Exchange(server.Port(), GameRequest(GameBody(LargestTable())))), 200);
    const std::string request = GameRequest(GameBody(LargestTable()));
    const std::string head = request.substr(0, request.size() - 6);
    const std::string trailing = request.substr(request.size() - 6);
    constexpr int EXCHANGES = 300;
    int resets = 0;
    int incomplete = 0;
    for (int i = 0; i < EXCHANGES; ++i) {
        const int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        if (i % 2 == 0) {
            SendAll(fd, request);
        } else {
            SendAll(fd, head);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            SendAll(fd, trailing);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        bool reset = false;
        const std::string reply = ReadToEnd(fd, &reset);
        close(fd);
        resets += reset ? 1 : 0;
        incomplete += Table(reply).size() == 10u && Status(reply) == 200 ? 0 : 1;
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(incomplete, 0);
}
