// The server over real sockets: bad input of every kind gets a clear status or is dropped,
// stores nothing and leaves the server answering; the reply leaves in one write; the close
// never resets a connection whose client sent the game's trailing bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"

using namespace RawClient;

namespace {

std::string Request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& extraHeaders = "") {
    return method + " " + path + " HTTP/1.1\r\nhost: x\r\nconnection: close\r\n" + extraHeaders +
           "content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Header names are not case-sensitive.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The server still takes a game's list and answers with the table.
// The probe's time is taken once: a probe sent again in a later second is a new entry.
void ExpectServing(RunningServer& server) {
    static const int32_t probeTime = RecentSeconds();
    const std::string reply =
        Exchange(server.Port(), GameRequest(GameBody({GameEntry(1, "Probe", probeTime)})));
    EXPECT_EQ(Status(reply), 200) << reply;
    EXPECT_TRUE(HasBanner(reply)) << reply;
}

// Waits (at most ten seconds) until the server counts this many open connections.
bool OpenConnectionsBecome(RunningServer& server, int count) {
    for (int attempt = 0; attempt < 1000 && server.Http().OpenConnections() != count; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return server.Http().OpenConnections() == count;
}

struct TBadRequest {
    const char* Why;
    std::string Bytes;
    std::vector<int> Statuses; // any of these; 0: the connection may also just be dropped
    bool TableSent;
};

} // namespace

TEST(ServerSockets, RefusesBadRequestsClearlyStoresNothingAndKeepsServing) {
    const std::string good = GameBody({GameEntry(100, "Elf", RecentSeconds())});
    std::string manyHeaders;
    for (int i = 0; i < 1000; ++i) manyHeaders += "x-filler-" + std::to_string(i) + ": 1\r\n";
    const TBadRequest cases[] = {
        {"a body of 1 MB is over the 16 KiB limit",
         Request("POST", "/xmq/highscore.php", std::string(1 << 20, 'a')),
         {413, 0},
         false},
        {"1000 header lines are over the 8 KiB limit",
         Request("POST", "/xmq/highscore.php", good, manyHeaders),
         {431, 0},
         false},
        {"a body over the limit announced but not sent",
         "POST /xmq/highscore.php HTTP/1.1\r\ncontent-length: 20000\r\n\r\n",
         {413},
         false},
        {"not HTTP at all", "HELLO THERE\r\n\r\n", {400}, false},
        {"a malformed form is refused but still gets the table",
         GameRequest("game=xmq&score_0=%ZZ"),
         {400},
         true},
        {"eleven entries",
         GameRequest(GameBody({GameEntry(1, "a", 1), GameEntry(2, "b", 1), GameEntry(3, "c", 1),
                               GameEntry(4, "d", 1), GameEntry(5, "e", 1), GameEntry(6, "f", 1),
                               GameEntry(7, "g", 1), GameEntry(8, "h", 1), GameEntry(9, "i", 1),
                               GameEntry(10, "j", 1), GameEntry(11, "k", 1)})),
         {413},
         true},
        {"another game", GameRequest("game=abc"), {400}, true},
        {"the game's path read with GET", Request("GET", "/xmq/highscore.php", ""), {405}, false},
        {"the game's path with PUT", Request("PUT", "/xmq/highscore.php", good), {405}, false},
        {"a path that does not exist", Request("POST", "/xmq/other.php", good), {404}, false},
        {"a page that does not exist", Request("GET", "/nichts", ""), {404}, false},
        {"the table page posted to", Request("POST", "/", good), {405}, false},
    };
    RunningServer server;
    ASSERT_TRUE(server.Started());
    for (const TBadRequest& bad : cases) {
        const int fd = Connect(server.Port());
        ASSERT_GE(fd, 0) << bad.Why;
        // A server that refuses early may stop reading: the client's sending can fail.
        std::thread sender([&] { SendAll(fd, bad.Bytes); });
        bool reset = false;
        const std::string reply = ReadToEnd(fd, &reset);
        shutdown(fd, SHUT_RDWR);
        sender.join();
        close(fd);
        const int status = Status(reply);
        EXPECT_TRUE(std::find(bad.Statuses.begin(), bad.Statuses.end(), status) !=
                    bad.Statuses.end())
            << bad.Why << ": status " << status << (reset ? " after a reset" : "");
        if (bad.TableSent) {
            EXPECT_TRUE(HasBanner(reply)) << bad.Why << ": " << reply;
        }
        EXPECT_LE(server.Stored().size(), 1u) << bad.Why << ": stored more than the probe";
        ExpectServing(server);
        EXPECT_EQ(server.Stored().size(), 1u) << bad.Why;
    }
}

TEST(ServerSockets, ServesTheTablePageWithItsNamesAsTextAndItsFont) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    const std::string list = GameRequest(GameBody(
        {GameEntry(4711, "<b>Elf</b>", RecentSeconds()), GameEntry(815, "Jörg", RecentSeconds())}));
    ASSERT_EQ(Status(Exchange(server.Port(), list)), 200);

    // The page follows a write within a second or so.
    std::string page;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        page = Exchange(server.Port(), Request("GET", "/", ""));
        if (page.find("J\xC3\xB6rg") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    EXPECT_EQ(Status(page), 200) << page;
    const std::string head = Lowered(page.substr(0, page.find("\r\n\r\n")));
    EXPECT_NE(head.find("content-type: text/html; charset=utf-8"), std::string::npos) << head;
    EXPECT_NE(head.find("cache-control: no-cache"), std::string::npos) << head;
    EXPECT_NE(page.find("&lt;b&gt;Elf&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>Elf"), std::string::npos) << "a name became markup";
    EXPECT_NE(page.find("J\xC3\xB6rg"), std::string::npos) << "the name is not UTF-8 on the page";

    const std::string font =
        Exchange(server.Port(), Request("GET", "/schrift/Vollkorn-Bold.ttf", ""));
    EXPECT_EQ(Status(font), 200);
    EXPECT_NE(Lowered(font.substr(0, font.find("\r\n\r\n"))).find("content-type: font/ttf"),
              std::string::npos);
}

TEST(ServerSockets, LimitsPagesPerAddressApartFromTheGamesSubmissions) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.PageRateLimit = 3;
    settings.RateLimit = 3;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const std::string list = GameRequest(GameBody({GameEntry(4711, "Elf", RecentSeconds())}));
    // Pages and files share one bucket...
    EXPECT_EQ(Status(Exchange(server.Port(), Request("GET", "/", ""))), 200);
    EXPECT_EQ(Status(Exchange(server.Port(), Request("GET", "/schrift/Vollkorn-Bold.ttf", ""))),
              200);
    EXPECT_EQ(Status(Exchange(server.Port(), Request("HEAD", "/", ""))), 200);
    EXPECT_EQ(Status(Exchange(server.Port(), Request("GET", "/", ""))), 429);
    // ...and the game's submissions have their own.
    for (int submission = 0; submission < 3; ++submission)
        EXPECT_EQ(Status(Exchange(server.Port(), list)), 200) << submission;
    const std::string limited = Exchange(server.Port(), list);
    EXPECT_EQ(Status(limited), 429);
    EXPECT_TRUE(HasBanner(limited)) << limited;
}

TEST(ServerSockets, DropsAClientThatTricklesItsRequestAtTheDeadline) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.RequestMillis = 200;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Langsam", RecentSeconds())}));
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    // A byte at a time with a pause after each: the whole request would take many times the
    // deadline. The server ends the connection long before the last byte.
    size_t sent = 0;
    bool ended = false;
    while (sent < request.size() && !ended) {
        ended = !SendAll(fd, request.substr(sent++, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pollfd readable{fd, POLLIN, 0};
        ended = ended || poll(&readable, 1, 0) > 0;
    }
    EXPECT_TRUE(ended);
    EXPECT_LT(sent, request.size());
    const std::string reply = ReadToEnd(fd);
    close(fd);
    EXPECT_TRUE(reply.empty() || Status(reply) == 408) << reply;
    EXPECT_TRUE(server.Stored().empty());
    ExpectServing(server);
}

TEST(ServerSockets, ForgetsAClientThatResetsMidRequest) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Weg", RecentSeconds())}));
    for (size_t cut : {size_t(10), request.size() / 2, request.size() - 10}) {
        const int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, request.substr(0, cut));
        Reset(fd);
    }
    ExpectServing(server);
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, "Probe");
}

TEST(ServerSockets, TurnsAwayConnectionsOverTheLimitWith503) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.MaxConnections = 2;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Voll", RecentSeconds())}));
    // Two clients hold their connections, half way through their requests.
    int held[2];
    for (int& fd : held) {
        fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, request.substr(0, 20));
    }
    // Every thread accepts, so a third client could overtake a held one that is still waiting
    // to be taken, and the held one would be the one turned away: let the server take both.
    ASSERT_TRUE(OpenConnectionsBecome(server, 2));
    const std::string refused = Exchange(server.Port(), request);
    EXPECT_EQ(Status(refused), 503) << refused;
    // The held ones are answered as usual once whole.
    for (int fd : held) {
        SendAll(fd, request.substr(20));
        EXPECT_EQ(Status(ReadToEnd(fd)), 200);
        close(fd);
    }
    // A connection counts until the server has seen its client's end and let it go, a moment
    // after the client closed: only then is there room again.
    EXPECT_TRUE(OpenConnectionsBecome(server, 0));
    ExpectServing(server);
}

TEST(ServerSockets, TakesTheClientFromXRealIpOnlyFromTheTrustedProxy) {
    const auto post = [](RunningServer& server, const std::string& client) {
        const std::string body = GameBody({});
        return Status(Exchange(server.Port(), Request("POST", "/xmq/highscore.php", body,
                                                      "x-real-ip: " + client + "\r\n")));
    };
    TServerSettings settings = RunningServer::TestSettings();
    settings.RateLimit = 1;
    {
        // Not trusted: the header changes nothing, all come from 127.0.0.1.
        RunningServer server(settings);
        ASSERT_TRUE(server.Started());
        EXPECT_EQ(post(server, "10.0.0.1"), 200);
        EXPECT_EQ(post(server, "10.0.0.2"), 429);
    }
    settings.TrustedProxy = "127.0.0.1";
    {
        RunningServer server(settings);
        ASSERT_TRUE(server.Started());
        EXPECT_EQ(post(server, "10.0.0.1"), 200);
        EXPECT_EQ(post(server, "10.0.0.2"), 200);
        EXPECT_EQ(post(server, "10.0.0.1"), 429);
        // A header that is no address counts as the proxy itself.
        EXPECT_EQ(post(server, "nonsense"), 200);
        EXPECT_EQ(post(server, "nonsense"), 429);
        // A list: the last address is the one the proxy wrote, so each player has its own.
        EXPECT_EQ(post(server, "10.9.9.9, 10.0.0.3"), 200);
        EXPECT_EQ(post(server, "10.9.9.9, 10.0.0.4"), 200);
        EXPECT_EQ(post(server, "10.0.0.3"), 429);
    }
    // The proxy named in the IPv4-mapped spelling is the same peer.
    settings.TrustedProxy = "::ffff:127.0.0.1";
    {
        RunningServer server(settings);
        ASSERT_TRUE(server.Started());
        EXPECT_EQ(post(server, "10.0.0.1"), 200);
        EXPECT_EQ(post(server, "10.0.0.2"), 200);
    }
}

TEST(ServerSockets, FinishesARequestInFlightWhenStopped) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Spaet", RecentSeconds())}));
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    SendAll(fd, request.substr(0, 30));
    // Until the server took the connection, stopping could leave it in the backlog.
    ASSERT_TRUE(OpenConnectionsBecome(server, 1));
    server.Http().Stop();
    SendAll(fd, request.substr(30));
    const std::string reply = ReadToEnd(fd);
    close(fd);
    EXPECT_EQ(Status(reply), 200) << reply;
    server.Http().Wait();
    EXPECT_EQ(server.Stored().size(), 1u);
    EXPECT_LT(Connect(server.Port()), 0) << "still accepting after Stop";
}

TEST(ServerSockets, ClosesConnectionsThatSentNothingWhenStoppedAndAnswersThoseBegun) {
    TServerSettings settings = RunningServer::TestSettings();
    // Far off: only the stop can end the unused connections within the test.
    settings.RequestMillis = 600000;
    settings.HeaderMillis = 600000;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Knapp", RecentSeconds())}));
    int unused[2];
    for (int& fd : unused) {
        fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
    }
    const int begun = Connect(server.Port());
    ASSERT_GE(begun, 0);
    SendAll(begun, request.substr(0, 1));
    ASSERT_TRUE(OpenConnectionsBecome(server, 3));
    server.Http().Stop();
    for (int fd : unused) {
        // Closed by the server with a FIN: readable, and the read finds the end.
        pollfd ready{fd, POLLIN, 0};
        char byte = 0;
        EXPECT_EQ(poll(&ready, 1, 5000), 1) << "an unused connection is still open";
        EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0);
        close(fd);
    }
    SendAll(begun, request.substr(1));
    const std::string reply = ReadToEnd(begun);
    close(begun);
    EXPECT_EQ(Status(reply), 200) << reply;
    server.Http().Wait();
    EXPECT_EQ(server.Stored().size(), 1u);
}
