// The operator's paths on a real server over real sockets: served on the admin address and
// nowhere else unless the operator asks, and the counts a scrape shows after real exchanges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "WaitFor.h"
#include "server/metrics/TMetricsText.h"

using namespace RawClient;

namespace {

// Runs real servers inside the test, talks raw HTTP to them and judges the replies by status, body
// and metric samples. Get builds the request, Exchange returns the whole reply, Body cuts off the
// headers and Sample reads one number from the metrics text. Each test builds its settings before
// it starts a server, and reads the ports only after Started() has held. Counts are compared
// exactly where the test caused every event, and by a lower bound elsewhere.
std::string Get(const std::string& method, const std::string& path) {
    return method + " " + path + " HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";
}

// Everything after the first blank line, whose four characters are skipped. A reply without one
// gives an empty text, in which Sample finds nothing and answers -1.
std::string Body(const std::string& reply) {
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

// The value of one sample line (`series` is its name with its labels), -1 when it is missing.
double Sample(const std::string& text, const std::string& series) {
    // The space closes the name, so a longer series that begins with the same letters does not
    // match; it also puts strtod right at the number.
    const std::string start = series + " ";
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        // On a last line without a line feed `end` is npos; the length is then far too large and
        // substr stops at the end of the text, so that line is read too.
        const std::string line = text.substr(at, end - at);
        // Compared at the start of the line only: a comment line that mentions the series further
        // on is passed over.
        if (line.compare(0, start.size(), start) == 0)
            return std::strtod(line.c_str() + start.size(), nullptr);
        // Without this break npos + 1 would wrap to 0 and the search would start over for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // Below every value the tests expect, so a missing series also fails the checks for "at least
    // 0".
    return -1;
}

TServerSettings WithAdmin(bool onPublicPort) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.AdminAddress = "127.0.0.1";
    // Port 0 lets the system choose a free one; the tests ask the running server for the number it
    // got.
    settings.AdminPort = 0;
    settings.AdminOnPublicPort = onPublicPort;
    return settings;
}

} // namespace

TEST(AdminPort, ServesTheOperatorsPathsThereAndNotOnThePublicPort) {
    RunningServer server(WithAdmin(false));
    ASSERT_TRUE(server.Started());
    const uint16_t admin = server.Http().AdminPort();
    ASSERT_NE(admin, 0);
    // Two different ports, or the table below could not tell which listener answered.
    ASSERT_NE(admin, server.Port());
    // A complete, valid submission: its 404 on the admin address comes from the path's absence
    // there, not from a bad body.
    const std::string game = GameRequest(GameBody({GameEntry(500, "Anna", RecentSeconds())}));
    const struct {
        const char* Why;
        bool Admin;
        std::string Request;
        int Status;
    } cases[] = {
        {"the metrics", true, Get("GET", "/metrics"), 200},
        {"the process serves", true, Get("GET", "/healthz"), 200},
        {"the store answers", true, Get("GET", "/readyz"), 200},
        {"a load balancer's HEAD", true, Get("HEAD", "/readyz"), 200},
        {"another method", true, Get("POST", "/metrics"), 405},
        {"the page is not the admin address's", true, Get("GET", "/"), 404},
        {"nor the game's POST", true, game, 404},
        {"the metrics are not public", false, Get("GET", "/metrics"), 404},
        {"nor is the health", false, Get("GET", "/healthz"), 404},
        {"nor the readiness", false, Get("GET", "/readyz"), 404},
        {"the page is still there", false, Get("GET", "/"), 200},
    };
    for (const auto& c : cases) {
        // Every case has an exchange of its own, as each request asks for the connection to be
        // closed.
        const std::string reply = Exchange(c.Admin ? admin : server.Port(), c.Request);
        EXPECT_EQ(Status(reply), c.Status) << c.Why << ": " << reply;
    }
    const std::string metrics = Exchange(admin, Get("GET", "/metrics"));
    EXPECT_NE(metrics.find(std::string("Content-Type: ") + TMetricsText::CONTENT_TYPE),
              std::string::npos)
        << metrics;
    EXPECT_EQ(Body(Exchange(admin, Get("GET", "/healthz"))), "ok\n");
    EXPECT_EQ(Body(Exchange(admin, Get("GET", "/readyz"))), "ready\n");
}

TEST(AdminPort, ThePublicPortServesThemOnlyWhenTheOperatorSaysSo) {
    TServerSettings settings = RunningServer::TestSettings();
    // Only this flag is set and no admin address is given, so the public port is the one place
    // left to serve these paths.
    settings.AdminOnPublicPort = true;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(server.Http().AdminPort(), 0) << "no admin address without --admin-listen";
    EXPECT_EQ(Status(Exchange(server.Port(), Get("GET", "/healthz"))), 200);
    EXPECT_EQ(Status(Exchange(server.Port(), Get("GET", "/readyz"))), 200);
    const std::string metrics = Exchange(server.Port(), Get("GET", "/metrics"));
    EXPECT_EQ(Status(metrics), 200);
    // A missing sample would be -1 and fail here as well.
    EXPECT_GE(Sample(Body(metrics), "glitzerpost_ready"), 1);
}

TEST(AdminPort, AScrapeCountsWhatTheExchangesDid) {
    RunningServer server(WithAdmin(false));
    ASSERT_TRUE(server.Started());
    const uint16_t admin = server.Http().AdminPort();
    auto forged = GameEntry(900, "Grinch", RecentSeconds());
    // One off is enough to make the checksum wrong. The submission is still answered with 200;
    // only this entry is refused.
    forged->Checksum += 1;
    const std::string body = GameBody(
        {GameEntry(500, "Anna", RecentSeconds()), GameEntry(700, "Bert", RecentSeconds()), forged});
    // Three entries go in: Anna and Bert are two misses among the known entries and get stored,
    // the forged one is refused.
    ASSERT_EQ(Status(Exchange(server.Port(), GameRequest(body))), 200);
    // The same list again: its entries are known stored, the database is not asked.
    ASSERT_EQ(Status(Exchange(server.Port(), GameRequest(body))), 200);
    // Refused as a whole before any entry counts: the received total stays at 2 x 3 = 6.
    ASSERT_EQ(Status(Exchange(server.Port(), GameRequest("game=xmq&broken"))), 400);
    EXPECT_EQ(Status(Exchange(server.Port(), Get("GET", "/nichts"))), 404);

    // One scrape for all the checks, taken after the exchanges, so the numbers belong to the same
    // moment.
    const std::string text = Body(Exchange(admin, Get("GET", "/metrics")));
    const struct {
        const char* Series;
        double Value;
    } expected[] = {
        {"glitzerpost_entries_received_total", 6},
        {"glitzerpost_entries_stored_total", 2},
        {"glitzerpost_entries_refused_total{reason=\"checksum\"}", 2},
        {"glitzerpost_entries_refused_total{reason=\"other\"}", 0},
        {"glitzerpost_submissions_refused_total{reason=\"malformed\"}", 1},
        {"glitzerpost_known_entries_misses_total", 2},
        {"glitzerpost_known_entries_hits_total", 2},
        {"glitzerpost_requests_total{route=\"game\",status=\"200\"}", 2},
        {"glitzerpost_requests_total{route=\"game\",status=\"400\"}", 1},
        {"glitzerpost_requests_total{route=\"other\",status=\"404\"}", 1},
        {"glitzerpost_exchange_duration_seconds_count", 3},
        {"glitzerpost_exchange_duration_seconds_bucket{le=\"+Inf\"}", 3},
        {"glitzerpost_writer_batch_submissions_count", 1},
        {"glitzerpost_store_errors_total{call=\"write\"}", 0},
        {"glitzerpost_writer_waiting_submissions", 0},
        {"glitzerpost_ready", 1},
    };
    // Exact comparison of doubles holds here, because small whole numbers are represented exactly.
    for (const auto& e : expected) EXPECT_EQ(Sample(text, e.Series), e.Value) << e.Series;
    EXPECT_GT(Sample(text, "glitzerpost_database_bytes"), 0) << text;
    // Anna and Bert could enter the game's table: the writer read it after its write.
    EXPECT_EQ(Sample(text, "glitzerpost_table_reads_total{table=\"after_write\"}"), 1);
    EXPECT_GE(Sample(text, "glitzerpost_table_reads_total{table=\"page\"}"), 1);
    EXPECT_GE(Sample(text, "glitzerpost_open_connections"), 0);
}

TEST(AdminPort, AServerFullOfPlayersCanStillBeWatched) {
    TServerSettings settings = WithAdmin(false);
    // Small enough for two idle connections to fill the server.
    settings.MaxConnections = 2;
    settings.RequestMillis = 600000; // only the cap ends anything here
    settings.HeaderMillis = 600000;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    std::vector<int> held = {Connect(server.Port()), Connect(server.Port())};
    // Connect can return before the server has counted the connection; without the wait the next
    // request might still find room.
    ASSERT_TRUE(WaitFor([&] { return server.Http().OpenConnections() == 2; }));
    EXPECT_EQ(Status(Exchange(server.Port(), Get("GET", "/"))), 503);
    // The admin address has connections of its own, outside --max-connections.
    EXPECT_EQ(Status(Exchange(server.Http().AdminPort(), Get("GET", "/healthz"))), 200);
    const std::string text = Body(Exchange(server.Http().AdminPort(), Get("GET", "/metrics")));
    // The two held sockets alone: the connection that carries this scrape is not counted.
    EXPECT_EQ(Sample(text, "glitzerpost_open_connections"), 2) << text;
    EXPECT_EQ(Sample(text, "glitzerpost_connections_turned_away_total"), 1);
    // Turned away for want of room, the request is counted under route "none", although it asked
    // for the page.
    EXPECT_EQ(Sample(text, "glitzerpost_requests_total{route=\"none\",status=\"503\"}"), 1);
    // The sockets are plain descriptors that the test itself has to close.
    for (const int socket : held) close(socket);
}
