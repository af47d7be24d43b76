// The router decides what every request gets: the game's POST goes on to the exchange, never
// counted against the pages' limit; everything else is answered by the router itself.
#include <gtest/gtest.h>

#include "server/exchange/TTableKeeper.h"
#include "server/routes/WebRoutes.h"

namespace {

// Each Route call in these tests gets this one time and a final argument of 0, so neither moves
// between the requests of a test.
constexpr int64_t NEW_YEAR = 1767225600;

// Every request carries the same client address, so a limit counted by client sees all of a test's
// requests as one visitor's.
TWebRequest Request(const char* method, const std::string& path) {
    TWebRequest request;
    request.Method = method;
    request.Path = path;
    request.Client = "10.0.0.1";
    return request;
}

} // namespace

TEST(WebRoutes, HandsOnlyTheGamesPostToTheExchange) {
    // No store stands behind the tables: the cases look only at where a request goes and what the
    // router itself answers.
    TTableKeeper tables(nullptr);
    struct TCase {
        bool FixedReply;
        const char* Method;
        std::string Path;
        bool ToExchange;
        int Status;
        const char* Allow;
    };
    const TCase cases[] = {
        {false, "POST", GAME_PATH, true, 200, ""},
        {false, "GET", GAME_PATH, false, 405, "POST"},
        {false, "HEAD", GAME_PATH, false, 405, "POST"},
        {false, "GET", "/", false, 200, ""},
        {false, "POST", "/", false, 405, "GET, HEAD"},
        {false, "GET", "/nichts", false, 404, ""},
        // Measuring the HTTP side alone: every method on the game's path gets the fixed table.
        {true, "POST", GAME_PATH, false, 200, ""},
        {true, "GET", GAME_PATH, false, 200, ""},
        {true, "GET", "/", false, 200, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + " " + c.Path + (c.FixedReply ? " fixed" : ""));
        // Made anew for each case with room to spare, so a 429 can't stand in for the status
        // expected.
        TRateLimit pages(100);
        const TSite site{{tables, {}}, nullptr, pages, c.FixedReply};
        const TRouting routing = Route(Request(c.Method, c.Path), site, NEW_YEAR, 0);
        EXPECT_EQ(routing.ToExchange, c.ToExchange);
        // A request handed on has no answer from the router to compare, so the 200 in the first
        // row is never looked at.
        if (c.ToExchange) continue;
        EXPECT_EQ(routing.Answer.Status, c.Status);
        EXPECT_EQ(routing.Answer.Allow, c.Allow);
        // The status can't tell the fixed table from another 200, so a row of it is looked for.
        // The page at "/" is left out because the fixed reply is for the game's path alone.
        if (c.FixedReply && c.Path == GAME_PATH) {
            EXPECT_NE(routing.Answer.Body.find("9100\tRentier 10"), std::string::npos)
                << routing.Answer.Body;
        }
    }
}

TEST(WebRoutes, ThePagesLimitCountsEverythingButTheGamesPost) {
    TTableKeeper tables(nullptr);
    // Room for two requests: the page takes the first, the refused GET on the game's path the
    // second, so a 405 uses up the limit as a 200 does.
    TRateLimit pages(2);
    const TSite site{{tables, {}}, nullptr, pages, false};
    EXPECT_EQ(Route(Request("GET", "/"), site, NEW_YEAR, 0).Answer.Status, 200);
    EXPECT_EQ(Route(Request("GET", GAME_PATH), site, NEW_YEAR, 0).Answer.Status, 405);
    for (const char* method : {"GET", "OPTIONS"}) {
        for (const std::string& path : {std::string("/"), GAME_PATH, std::string("/nichts")}) {
            // With the limit used up, 429 comes ahead of what path or method would give: "/nichts"
            // gets no 404 and OPTIONS no 405.
            const TRouting past = Route(Request(method, path), site, NEW_YEAR, 0);
            EXPECT_FALSE(past.ToExchange);
            EXPECT_EQ(past.Answer.Status, 429) << method << " " << path;
        }
    }
    // The same limit, still used up: the game's POST gets through five times over, so it is
    // neither counted nor held back.
    for (int post = 0; post < 5; ++post)
        EXPECT_TRUE(Route(Request("POST", GAME_PATH), site, NEW_YEAR, 0).ToExchange) << post;
}

TEST(WebRoutes, TheOperatorsPathsAreAnsweredOnlyWhereTheOperatorServesThem) {
    TTableKeeper tables(nullptr);
    std::string notReady;
    // The second callback captures notReady by reference, so a text set later shows in the next
    // answer. An empty text means ready, which is why the HEAD of /readyz in the table gets 200.
    const TAdminSite admin{[] { return std::string("# metrics\n"); }, [&] { return notReady; }};
    struct TCase {
        const char* Why;
        bool Served;    // the site has the admin paths
        bool AdminPort; // the admin address itself
        const char* Method;
        std::string Path;
        int Status;
    };
    const TCase cases[] = {
        {"the public port, as by default", false, false, "GET", "/metrics", 404},
        {"nor health there", false, false, "GET", "/healthz", 404},
        {"the public port with --admin-on-public-port", true, false, "GET", "/healthz", 200},
        {"the admin address", true, true, "GET", "/metrics", 200},
        {"a HEAD of readiness", true, true, "HEAD", "/readyz", 200},
        {"a POST to the metrics", true, true, "POST", "/metrics", 405},
        {"the page is not there", true, true, "GET", "/", 404},
        {"nor the game's exchange", true, true, "POST", GAME_PATH, 404},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TRateLimit pages(100);
        // A null admin pointer leaves /metrics and /healthz unknown paths, hence 404. The last
        // flag turns it round: on the admin address the page and the game's path are the unknown
        // ones.
        const TSite site{{tables, {}}, nullptr, pages, false, c.Served ? &admin : nullptr,
                         c.AdminPort};
        const TRouting routing = Route(Request(c.Method, c.Path), site, NEW_YEAR, 0);
        // Holds for the game's POST too: on the admin address it ends in a 404 instead of going on
        // to the exchange.
        EXPECT_FALSE(routing.ToExchange);
        EXPECT_EQ(routing.Answer.Status, c.Status);
    }
    // Readiness says why it is not, and the metrics come in the format's type.
    TRateLimit pages(100);
    const TSite site{{tables, {}}, nullptr, pages, false, &admin, true};
    notReady = "the table was last read 4 s ago";
    const TWebAnswer stuck = Route(Request("GET", "/readyz"), site, NEW_YEAR, 0).Answer;
    EXPECT_EQ(stuck.Status, 503);
    EXPECT_EQ(stuck.Body, "not ready: the table was last read 4 s ago\n");
    const TWebAnswer metrics = Route(Request("GET", "/metrics"), site, NEW_YEAR, 0).Answer;
    EXPECT_EQ(metrics.Body, "# metrics\n");
    EXPECT_EQ(metrics.ContentType, "text/plain; version=0.0.4; charset=utf-8");
    // On the public port they count against the pages' limit like any page.
    TRateLimit one(1);
    // Room for one request: the first health check takes it, and the second gets 429 although
    // nothing about the server's health has changed.
    const TSite shared{{tables, {}}, nullptr, one, false, &admin, false};
    EXPECT_EQ(Route(Request("GET", "/healthz"), shared, NEW_YEAR, 0).Answer.Status, 200);
    EXPECT_EQ(Route(Request("GET", "/healthz"), shared, NEW_YEAR, 0).Answer.Status, 429);
}
