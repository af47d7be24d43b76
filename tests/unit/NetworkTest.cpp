// The TCP stream and name resolution of the platform, on the loopback interface only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FullBacklogListener.h"
#include "LoopbackServer.h"
#include "platform/TNetwork.h"
#include "platform/TTCPStream.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measurement. The duration
// cast drops the fraction: 199.9 ms gives 199.
int64_t RealMillisSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

// TearDown clears the lookup after each test, because the one set by RecordLookups holds this and
// must not be called once the fixture is gone.
class Network : public testing::Test {
  protected:
    void TearDown() override { TNetwork::SetHostLookup(nullptr); }

    // Replaces the resolver by one that records the names it is asked for.
    void RecordLookups(uint32_t answer) {
        TNetwork::SetHostLookup([this, answer](const std::string& host) {
            Asked.push_back(host);
            return answer;
        });
    }
    std::vector<std::string> Asked;
};

struct TAddressCase {
    std::string Host;
    uint32_t Address;
    bool LookedUp;
};

const TAddressCase ADDRESS_CASES[] = {
    {"127.0.0.1", 0x7F000001, false}, // dotted digits never reach a resolver
    {"10.1.2.3", 0x0A010203, false},
    {"255.255.255.254", 0xFFFFFFFE, false},
    {"", 0, false},
    {"highscores.example", 0x0A000001, true},
    {"127.1", 0x0A000001, true}, // only the four-part form counts as digits
};

void PrintTo(const TAddressCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.Host);
}

class HostAddress : public Network, public testing::WithParamInterface<TAddressCase> {};

// Connects as the game does, from a port the system chooses.
bool ConnectTo(TTCPStream& stream, const LoopbackServer& server) {
    // The stream needs a successful Init before ports and address are set, and all three must be
    // set before Connect.
    if (stream.Init() != 1) return false;
    stream.SetLocalPort(0);
    stream.SetRemoteIP(0x7F000001);
    stream.SetRemotePort(server.Port());
    return stream.Connect(TNetDeadline(3000)) == 1;
}

} // namespace

TEST_P(HostAddress, ReadsDottedDigitsAndLooksUpNames) {
    RecordLookups(0x0A000001);
    EXPECT_EQ(TNetwork::GetHostIP(GetParam().Host, TNetDeadline(3000)), GetParam().Address);
    // Comparing the whole list also catches a name that is looked up twice or passed on altered.
    EXPECT_EQ(Asked, GetParam().LookedUp ? std::vector<std::string>{GetParam().Host}
                                         : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostAddress, testing::ValuesIn(ADDRESS_CASES));

TEST_F(Network, ANameWithoutAddressGivesZero) {
    RecordLookups(0);
    EXPECT_EQ(TNetwork::GetHostIP("nirgends.example", TNetDeadline(3000)), 0u);
}

TEST_F(Network, AHangingLookupIsAbandonedAtTheDeadline) {
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    // The lookup holds its own copy of the future, so it may go on after GetHostIP has given up
    // and this test has returned. The 30 seconds bound its wait if the gate never opens.
    TNetwork::SetHostLookup([open](const std::string&) -> uint32_t {
        open.wait_for(std::chrono::seconds(30));
        return 0x7F000001;
    });
    const SteadyClock::time_point start = SteadyClock::now();
    EXPECT_EQ(TNetwork::GetHostIP("langsam.example", TNetDeadline(200)), 0u);
    const int64_t real = RealMillisSince(start);
    // Opened only after the time is taken: a GetHostIP that waited for its lookup would need about
    // 30 seconds and fail the upper bound.
    gate->set_value();
    EXPECT_GE(real, 190);
    EXPECT_LT(real, 1500);
}

TEST_F(Network, LocalhostIsTheIpv4LoopbackAddress) {
    // Only where the hosts file names it: otherwise the name would go to a name server.
    std::ifstream hosts("/etc/hosts");
    bool listed = false;
    for (std::string line; std::getline(hosts, line);) {
        // Searching backwards from position 0 can match only at the start of the line. A hosts
        // file that cannot be opened gives no lines, and the test is skipped.
        if (line.rfind("127.0.0.1", 0) == 0 && line.find(" localhost") != std::string::npos)
            listed = true;
    }
    if (!listed) GTEST_SKIP() << "/etc/hosts does not name localhost";
    EXPECT_EQ(TNetwork::GetHostIP("localhost", TNetDeadline(3000)), 0x7F000001u);
}

TEST(TCPStream, SendsEachCharacterAsItsLowByteAndEndsLinesWithCrLf) {
    LoopbackServer server;
    TTCPStream stream;
    ASSERT_TRUE(ConnectTo(stream, server));
    // "\xE2\x82\xAC" is the euro sign, 0x20AC; the byte 0xFF is not UTF-8 and stands for
    // itself.
    stream.WriteLine("content-length: 3");
    stream.WriteLine("");
    // C3 A4 is U+00E4 and is sent as E4, the euro sign 0x20AC keeps only AC, and FF goes out
    // unchanged: three bytes, as the content length says.
    stream.WriteLine("\xC3\xA4\xE2\x82\xAC\xFF");
    stream.WriteLine("");
    stream.WriteLine("");
    // SendMsg gives the number of bytes it sent and 0 when nothing is left, so the sum must be the
    // full 30 bytes however they are split.
    int sent = 0;
    while (int now = stream.SendMsg()) sent += now;
    EXPECT_EQ(stream.SendMsg(), 0);
    stream.Close();
    const std::string expected = "content-length: 3\r\n\r\n\xE4\xAC\xFF\r\n\r\n\r\n";
    EXPECT_EQ(sent, int(expected.size()));
    EXPECT_EQ(server.Request(), expected);
}

TEST(TCPStream, ReceivesWhatIsWaitingAndReadsItAsLines) {
    // The length is given because a plain literal would end at the NUL: 6 bytes with the first CR
    // LF, 5 with the NUL, 4 for the rest.
    LoopbackServer server({std::string("eins\r\nzwei\0drei", 15)});
    TTCPStream stream;
    ASSERT_TRUE(ConnectTo(stream, server));
    stream.WriteLine("content-length: 0");
    stream.WriteLine("");
    stream.WriteLine("");
    stream.WriteLine("");
    stream.WriteLine("");
    while (stream.SendMsg() != 0) continue;
    // Without this wait the count of waiting bytes would depend on how fast the server is.
    ASSERT_TRUE(server.WaitDelivered(0));
    EXPECT_EQ(stream.RecvAvail(), 15);
    EXPECT_EQ(stream.Eof(), 1); // nothing moved into the receive buffer yet
    EXPECT_EQ(stream.RecvMsg(), 15);
    EXPECT_EQ(stream.RecvAvail(), 0);
    EXPECT_EQ(stream.ReadLine(), "eins");
    EXPECT_EQ(stream.ReadLine(), "zwei");
    // The last line has no terminator and ends with the data; the one before it ended at the NUL.
    EXPECT_EQ(stream.ReadLine(), "drei");
    EXPECT_EQ(stream.Eof(), 1);
}

namespace {

enum class TUnmade { NoAddress, Refused, Hangs };

struct TUnmadeCase {
    const char* Name;
    TUnmade How;
};

void PrintTo(const TUnmadeCase& c, std::ostream* out) {
    *out << c.Name;
}

// The test framework allows only letters, digits and underscores in these names, and each must be
// unique within the suite.
std::string CaseName(const testing::TestParamInfo<TUnmadeCase>& info) {
    return info.param.Name;
}

class UnmadeConnection : public testing::TestWithParam<TUnmadeCase> {};

} // namespace

TEST_P(UnmadeConnection, LeavesTheStreamWithoutASocketSoNothingWaits) {
    LoopbackServer server;
    FullBacklogListener full;
    TTCPStream stream;
    ASSERT_EQ(stream.Init(), 1);
    switch (GetParam().How) {
    case TUnmade::NoAddress:
        // The system takes address 0 for this machine: the server would be reached.
        stream.SetRemoteIP(0);
        stream.SetRemotePort(server.Port());
        break;
    // The braces end the life of this listener before Connect is called; while it still listened,
    // the connection would succeed.
    case TUnmade::Refused: {
        // The server's port once it has stopped listening is refused.
        LoopbackServer gone;
        stream.SetRemotePort(gone.Port());
        stream.SetRemoteIP(0x7F000001);
        break;
    }
    case TUnmade::Hangs:
        stream.SetRemoteIP(0x7F000001);
        stream.SetRemotePort(full.Port());
        break;
    }
    const SteadyClock::time_point start = SteadyClock::now();
    EXPECT_EQ(stream.Connect(TNetDeadline(200)), 0);
    const int64_t real = RealMillisSince(start);
    EXPECT_LT(real, 1500);
    // Only the hanging connection has to use up its 200 ms; the other two may fail at once.
    if (GetParam().How == TUnmade::Hangs) {
        EXPECT_GE(real, 190);
    }
    EXPECT_FALSE(server.Accepted());

    stream.WriteLine("nicht gesendet");
    EXPECT_EQ(stream.SendMsg(), 0); // a loop sending until 0 ends at once
    // Nonzero although nothing has arrived, so a loop that polls until data is there stops at
    // once, and RecvMsg then gives 0.
    EXPECT_NE(stream.RecvAvail(), 0);
    EXPECT_EQ(stream.RecvMsg(), 0);
    EXPECT_EQ(stream.Eof(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnmadeConnection,
                         testing::Values(TUnmadeCase{"NoAddress", TUnmade::NoAddress},
                                         TUnmadeCase{"Refused", TUnmade::Refused},
                                         TUnmadeCase{"Hangs", TUnmade::Hangs}),
                         CaseName);

// A stream that was never initialised behaves like one whose connection failed: the written line
// is not sent and no call waits.
TEST(TCPStream, WithoutInitHasNothingToSendOrReceive) {
    TTCPStream stream;
    EXPECT_EQ(stream.Connect(TNetDeadline(200)), 0);
    stream.WriteLine("x");
    EXPECT_EQ(stream.SendMsg(), 0);
    EXPECT_NE(stream.RecvAvail(), 0);
    EXPECT_EQ(stream.Eof(), 1);
}
