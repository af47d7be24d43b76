// One client address cannot take every connection: past its own cap it is turned away while
// other addresses are served; a game turned away still gets the last good table; the headers
// have a deadline of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "server/listener/TAddressCounts.h"

using namespace RawClient;

namespace {

bool OpenConnectionsBecome(RunningServer& server, int count) {
    for (int attempt = 0; attempt < 1000 && server.Http().OpenConnections() != count; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return server.Http().OpenConnections() == count;
}

std::string ExchangeFrom(uint16_t port, const std::string& source, const std::string& request) {
    const int fd = ConnectFrom(port, source);
    if (fd < 0) return {};
    SendAll(fd, request);
    std::string reply = ReadToEnd(fd);
    close(fd);
    return reply;
}

// Connections that send the first byte of a request and then nothing.
std::vector<int> Hold(uint16_t port, const std::string& source, int count) {
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int fd = ConnectFrom(port, source);
        if (fd >= 0 && SendAll(fd, "P")) held.push_back(fd);
    }
    return held;
}

} // namespace

TEST(ConnectionCap, CountsIpv4ByAddressAndIpv6ByItsSlash64) {
    const auto key = [](const char* text) {
        return TAddressCounts::Key(boost::asio::ip::make_address(text));
    };
    struct TPair {
        const char* Why;
        const char* A;
        const char* B;
        bool Same;
    };
    const TPair cases[] = {
        {"two IPv4 addresses", "192.0.2.1", "192.0.2.2", false},
        {"an IPv4 address mapped into IPv6 is that address", "::ffff:192.0.2.1", "192.0.2.1", true},
        {"two hosts of one /64", "2001:db8:1:2::1", "2001:db8:1:2:ffff:1:2:3", true},
        {"neighbouring /64s", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"the /64 differing in its first bits", "2001:db8::1", "3001:db8::1", false},
    };
    for (const TPair& pair : cases)
        EXPECT_EQ(key(pair.A) == key(pair.B), pair.Same)
            << pair.Why << ": " << key(pair.A) << " " << key(pair.B);

    TAddressCounts counts;
    EXPECT_TRUE(counts.Enter("a", 2));
    EXPECT_TRUE(counts.Enter("a", 2));
    EXPECT_FALSE(counts.Enter("a", 2));
    EXPECT_TRUE(counts.Enter("b", 2)) << "another address has its own count";
    counts.Leave("a");
    EXPECT_TRUE(counts.Enter("a", 2)) << "a connection that ended makes room";
    EXPECT_EQ(counts.Count("a"), 2);
}

TEST(ConnectionCap, OneAddressCannotTakeEveryConnectionAndTheGameTurnedAwayGetsATable) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.MaxConnections = 8;
    settings.MaxPerAddress = 4;
    settings.RequestMillis = 600000; // only the caps end anything here
    settings.HeaderMillis = 600000;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const uint16_t port = server.Port();
    // A player's entry first: the table a turned-away game is shown.
    const std::string player =
        GameRequest(GameBody({GameEntry(777, "Nachbarin", RecentSeconds())}));
    ASSERT_EQ(Status(ExchangeFrom(port, "127.0.0.2", player)), 200);

    std::vector<int> hog = Hold(port, "127.0.0.1", 4);
    ASSERT_EQ(hog.size(), 4u);
    ASSERT_TRUE(OpenConnectionsBecome(server, 4));
    // The hog's further connections are turned away, its game's POST with the table.
    for (int i = 0; i < 4; ++i) {
        const std::string reply = ExchangeFrom(port, "127.0.0.1", player);
        EXPECT_EQ(Status(reply), 503) << reply;
        EXPECT_TRUE(HasBanner(reply)) << reply;
        const std::vector<TRow> rows = Table(reply);
        ASSERT_EQ(rows.size(), 1u) << reply;
        EXPECT_EQ(rows[0].Name, "Nachbarin");
    }
    // Another address is served as usual while the hog holds its four.
    const std::string served = ExchangeFrom(
        port, "127.0.0.2", GameRequest(GameBody({GameEntry(5, "Kind", RecentSeconds())})));
    EXPECT_EQ(Status(served), 200) << served;
    EXPECT_EQ(Table(served).size(), 2u) << served;
    // Its connection ended too (it lingers a moment after its reply): the hog's four are open.
    ASSERT_TRUE(OpenConnectionsBecome(server, 4));

    // Over the total cap, from an address that has nothing open yet: 503 and the table.
    std::vector<int> second = Hold(port, "127.0.0.3", 4);
    ASSERT_TRUE(OpenConnectionsBecome(server, 8));
    const std::string full = ExchangeFrom(port, "127.0.0.4", player);
    EXPECT_EQ(Status(full), 503) << full;
    EXPECT_TRUE(HasBanner(full)) << full;
    EXPECT_FALSE(Table(full).empty()) << full;
    // Anything else turned away gets its 503 without a table.
    const std::string page = ExchangeFrom(port, "127.0.0.4", "GET / HTTP/1.1\r\nhost: x\r\n\r\n");
    EXPECT_EQ(Status(page), 503) << page;
    EXPECT_FALSE(HasBanner(page)) << page;

    for (int fd : hog) close(fd);
    for (int fd : second) close(fd);
    EXPECT_TRUE(OpenConnectionsBecome(server, 0));
    EXPECT_EQ(Status(ExchangeFrom(port, "127.0.0.1", player)), 200);
}

TEST(ConnectionCap, TheTrustedProxyIsNotCappedPerAddress) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.MaxConnections = 8;
    settings.MaxPerAddress = 2;
    settings.RequestMillis = 600000;
    settings.HeaderMillis = 600000;
    settings.TrustedProxy = "127.0.0.1";
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    std::vector<int> held = Hold(server.Port(), "127.0.0.1", 4);
    ASSERT_TRUE(OpenConnectionsBecome(server, 4));
    const std::string reply = ExchangeFrom(server.Port(), "127.0.0.1", GameRequest(GameBody({})));
    EXPECT_EQ(Status(reply), 200) << reply;
    for (int fd : held) close(fd);
}

TEST(ConnectionCap, TheHeadersHaveTheirOwnShorterDeadline) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.HeaderMillis = 300;
    settings.RequestMillis = 600000;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const std::string request = GameRequest(GameBody({GameEntry(100, "Zaeh", RecentSeconds())}));
    // Headers that never end: 408 long before the whole request's deadline (the client's
    // reads give up after ten seconds).
    const int slow = Connect(server.Port());
    ASSERT_GE(slow, 0);
    SendAll(slow, request.substr(0, 30));
    const std::string timedOut = ReadToEnd(slow);
    close(slow);
    EXPECT_EQ(Status(timedOut), 408) << timedOut;

    // Headers in time and the body later: the body has the whole request's deadline.
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    const int late = Connect(server.Port());
    ASSERT_GE(late, 0);
    SendAll(late, request.substr(0, headEnd));
    pollfd readable{late, POLLIN, 0};
    EXPECT_EQ(poll(&readable, 1, 1000), 0) << "ended at the headers' deadline";
    SendAll(late, request.substr(headEnd));
    const std::string reply = ReadToEnd(late);
    close(late);
    EXPECT_EQ(Status(reply), 200) << reply;
}
