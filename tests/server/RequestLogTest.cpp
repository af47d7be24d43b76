// The request lines: every one by default; with --log refusals only refusals and errors,
// and the rest counted in a summary line now and then (and once more at the stop).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RawClient.h"
#include "RunningServer.h"
#include "TCapturedLog.h"
#include "server/listener/TRequestLog.h"
#include "server/log/ServerLog.h"

using namespace RawClient;

namespace {

// Three served (the game's POST, the page, its font) and one refused (a path not there).
void FourRequests(uint16_t port) {
    const auto get = [](const std::string& path) {
        return "GET " + path + " HTTP/1.1\r\nhost: x\r\n\r\n";
    };
    EXPECT_EQ(Status(Exchange(port, GameRequest(GameBody({})))), 200);
    EXPECT_EQ(Status(Exchange(port, get("/"))), 200);
    EXPECT_EQ(Status(Exchange(port, get("/schrift/Vollkorn-Bold.ttf"))), 200);
    EXPECT_EQ(Status(Exchange(port, get("/nichts"))), 404);
}

} // namespace

TEST(RequestLog, WritesNumbersWithThousands) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {41230, "41,230"}, {1234567, "1,234,567"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(WithThousands(number), text);
}

TEST(RequestLog, LogsEveryRequestByDefault) {
    TCapturedLog log;
    RunningServer server;
    ASSERT_TRUE(server.Started());
    FourRequests(server.Port());
    server.Http().Stop();
    server.Http().Wait();
    EXPECT_EQ(log.Containing(" status 200 "), 3);
    EXPECT_EQ(log.Containing(" status 404 "), 1);
    EXPECT_EQ(log.Containing("served "), 0) << "a summary without --log refusals";
}

TEST(RequestLog, LogsOnlyRefusalsAndCountsTheRest) {
    TCapturedLog log;
    TServerSettings settings = RunningServer::TestSettings();
    settings.LogRefusalsOnly = true;
    settings.SummaryMillis = 100;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    FourRequests(server.Port());
    // Summaries come every 100 ms; the four requests may fall into more than one.
    for (int attempt = 0; attempt < 1000 && log.Summed().first < 4; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(log.Summed(), std::make_pair(4, 1));
    EXPECT_GE(log.Containing("in the last 100 ms"), 1);
    EXPECT_EQ(log.Containing(" status 200 "), 0);
    EXPECT_EQ(log.Containing(" status 404 "), 1);

    // What comes after the last summary is in the one the stop writes.
    FourRequests(server.Port());
    server.Http().Stop();
    server.Http().Wait();
    EXPECT_EQ(log.Summed(), std::make_pair(8, 2));
    EXPECT_EQ(log.Containing(" status 404 "), 2);
}
