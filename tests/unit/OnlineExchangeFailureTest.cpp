// The online exchange when the server cannot be reached or does not answer: the list ends
// up empty, the request line is still written, and the exchange ends by its deadlines:
// resolving plus connecting within the server's ConnectMillis of real time, the answer
// within 2000 ms of the game's clock from the end of sending.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "FullBacklogListener.h"
#include "Loopback.h"
#include "LoopbackServer.h"
#include "OnlineExchangeTest.h"
#include "highscores/HighscoreGlobals.h"
#include "platform/Clock.h"
#include "platform/TNetwork.h"
#include "platform/headless/Headless.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t RealMillisSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

// A name lookup that hangs until the test lets it go, as a resolver waiting on a silent
// name server does.
class HangingLookup {
  public:
    HangingLookup() : Gate(std::make_shared<TGate>()) {}
    ~HangingLookup() { LetGo(); }
    HangingLookup(const HangingLookup&) = delete;
    HangingLookup& operator=(const HangingLookup&) = delete;

    THostLookup Lookup() const {
        return [gate = Gate](const std::string&) -> uint32_t {
            std::unique_lock<std::mutex> lock(gate->Mutex);
            gate->Changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->Open; });
            return 0x7F000001;
        };
    }
    void LetGo() {
        {
            const std::lock_guard<std::mutex> lock(Gate->Mutex);
            Gate->Open = true;
        }
        Gate->Changed.notify_all();
    }

  private:
    struct TGate {
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Open = false;
    };
    std::shared_ptr<TGate> Gate;
};

enum class TFailure { Refused, Unresolvable, ResolverHangs, ConnectHangs, ServerSilent };

struct TFailureCase {
    const char* Name;
    TFailure Failure;
    int32_t ConnectMillis;
    int32_t ClockAdvance; // on the game's clock
    int64_t RealAtLeast;  // real milliseconds
    int64_t RealBelow;
};

const TFailureCase FAILURE_CASES[] = {
    // No socket after the failed connect: nothing to wait for after the first look.
    {"Refused", TFailure::Refused, 3000, HIGHSCORE_POLL_MILLIS, 0, 1500},
    {"Unresolvable", TFailure::Unresolvable, 3000, HIGHSCORE_POLL_MILLIS, 0, 1500},
    // Resolving and connecting end at the connect deadline.
    {"ResolverHangs", TFailure::ResolverHangs, 300, HIGHSCORE_POLL_MILLIS, 250, 1500},
    {"ConnectHangs", TFailure::ConnectHangs, 300, HIGHSCORE_POLL_MILLIS, 250, 1500},
    // Connected and sent: the answer is waited for until the deadline, on the game's clock,
    // which costs no real time here.
    {"ServerSilent", TFailure::ServerSilent, 3000, HIGHSCORE_REPLY_MILLIS, 0, 1500},
};

void PrintTo(const TFailureCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string CaseName(const testing::TestParamInfo<TFailureCase>& info) {
    return info.param.Name;
}

class FailedExchange : public OnlineExchangeTest,
                       public testing::WithParamInterface<TFailureCase> {};

} // namespace

TEST_P(FailedExchange, EmptiesTheListWritesTheRequestAndEndsByItsDeadline) {
    const TFailureCase& c = GetParam();
    // Taken but not listening: a connection there is refused.
    std::optional<Loopback::TPort> refusing;
    std::optional<LoopbackServer> server;
    std::optional<FullBacklogListener> full;
    HangingLookup hanging;
    int port = 0;
    switch (c.Failure) {
    case TFailure::Refused:
        port = refusing.emplace().Number();
        break;
    case TFailure::Unresolvable:
        // A server is there, so that connecting to no address at all, which the system
        // would take for this machine, would show.
        port = server.emplace().Port();
        TNetwork::SetHostLookup([](const std::string&) -> uint32_t { return 0; });
        break;
    case TFailure::ResolverHangs:
        port = server.emplace().Port();
        TNetwork::SetHostLookup(hanging.Lookup());
        break;
    case TFailure::ConnectHangs:
        port = full.emplace().Port();
        break;
    case TFailure::ServerSilent:
        port = server.emplace().Port();
        break;
    }
    SetHighscoreServer({c.Failure == TFailure::Unresolvable || c.Failure == TFailure::ResolverHangs
                            ? "highscores.example"
                            : "127.0.0.1",
                        HOST_HEADER, port, c.ConnectMillis});
    LocalHighscores->List.AddLast(THighscore::Create(42, "Elf", 1, 2, 3, 4));
    OnlineHighscores->List.AddLast(THighscore::Create(99, "Von gestern", 0, 0, 0, 0));

    const int32_t start = MilliSecs();
    const SteadyClock::time_point realStart = SteadyClock::now();
    const std::string output = NetLoad(*OnlineHighscores);
    const int64_t real = RealMillisSince(realStart);
    hanging.LetGo();

    EXPECT_TRUE(OnlineHighscores->List.IsEmpty());
    EXPECT_EQ(output, "\nSent request: game=xmq&score_0=42&name_0=Elf&checku_0=1&checkv_0=2"
                      "&checkx_0=3&checky_0=4");
    EXPECT_EQ(ClockDiff(MilliSecs(), start), c.ClockAdvance);
    EXPECT_GE(real, c.RealAtLeast);
    EXPECT_LT(real, c.RealBelow);
    if (c.Failure == TFailure::ServerSilent) {
        EXPECT_NE(server->Request().find("\r\n\r\ngame=xmq&score_0=42"), std::string::npos);
    } else if (server) {
        EXPECT_FALSE(server->Accepted());
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedExchange, testing::ValuesIn(FAILURE_CASES), CaseName);

namespace {

class AnswerDeadline : public OnlineExchangeTest, public testing::WithParamInterface<int32_t> {};

} // namespace

TEST_P(AnswerDeadline, IsTwoSecondsOnTheGamesClockWhereverTheClockStands) {
    LoopbackServer server;
    UseServer(server.Port());
    Headless::SetClock(GetParam());
    std::vector<int32_t> waits;
    Headless::SetDelayHook([&](int32_t millis) { waits.push_back(millis); });
    NetLoad(*OnlineHighscores);
    EXPECT_EQ(MilliSecs(), ClockAdd(GetParam(), HIGHSCORE_REPLY_MILLIS));
    EXPECT_EQ(waits, std::vector<int32_t>(HIGHSCORE_REPLY_MILLIS / HIGHSCORE_POLL_MILLIS,
                                          HIGHSCORE_POLL_MILLIS));
}

// The deadline passes the point where the 32-bit clock wraps round.
INSTANTIATE_TEST_SUITE_P(Clocks, AnswerDeadline,
                         testing::Values(1000, 2147483647 - 1000, 2147483647, -1, -2000));

TEST_F(OnlineExchangeTest, TheAnswerDeadlineCountsFromTheEndOfSending) {
    LoopbackServer server;
    SetHighscoreServer({"highscores.example", HOST_HEADER, server.Port(), 3000});
    // The game's clock goes on while the name is looked up (it runs on its own thread, and
    // the exchange waits for it to finish before it reads the clock again).
    TNetwork::SetHostLookup([](const std::string&) -> uint32_t {
        Headless::AdvanceClock(5000);
        return 0x7F000001;
    });
    const int32_t start = MilliSecs();
    NetLoad(*OnlineHighscores);
    EXPECT_NE(server.Request().find("game=xmq"), std::string::npos);
    EXPECT_EQ(ClockDiff(MilliSecs(), start), 5000 + HIGHSCORE_REPLY_MILLIS);
}

TEST_F(OnlineExchangeTest, ResolvingAndConnectingShareOneDeadline) {
    FullBacklogListener full;
    SetHighscoreServer({"highscores.example", HOST_HEADER, full.Port(), 1000});
    // The lookup takes 600 ms of the 1000: connecting has the 400 left, not 1000 of its own.
    TNetwork::SetHostLookup([](const std::string&) -> uint32_t {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return 0x7F000001;
    });
    const SteadyClock::time_point realStart = SteadyClock::now();
    NetLoad(*OnlineHighscores);
    const int64_t real = RealMillisSince(realStart);
    EXPECT_GE(real, 900);
    EXPECT_LT(real, 1400);
    EXPECT_TRUE(OnlineHighscores->List.IsEmpty());
}
