// The router decides what every request gets: the game's POST goes on to the exchange, never
// counted against the pages' limit; everything else is answered by the router itself.
#include <gtest/gtest.h>

#include "server/exchange/TTableKeeper.h"
#include "server/routes/WebRoutes.h"

namespace {

constexpr int64_t NEW_YEAR = 1767225600;

TWebRequest Request(const char* method, const std::string& path) {
    TWebRequest request;
    request.Method = method;
    request.Path = path;
    request.Client = "10.0.0.1";
    return request;
}

} // namespace

TEST(WebRoutes, HandsOnlyTheGamesPostToTheExchange) {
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
        TRateLimit pages(100);
        const TSite site{{tables, {}}, nullptr, pages, c.FixedReply};
        const TRouting routing = Route(Request(c.Method, c.Path), site, NEW_YEAR, 0);
        EXPECT_EQ(routing.ToExchange, c.ToExchange);
        if (c.ToExchange) continue;
        EXPECT_EQ(routing.Answer.Status, c.Status);
        EXPECT_EQ(routing.Answer.Allow, c.Allow);
        if (c.FixedReply && c.Path == GAME_PATH) {
            EXPECT_NE(routing.Answer.Body.find("9100\tRentier 10"), std::string::npos)
                << routing.Answer.Body;
        }
    }
}

TEST(WebRoutes, ThePagesLimitCountsEverythingButTheGamesPost) {
    TTableKeeper tables(nullptr);
    TRateLimit pages(2);
    const TSite site{{tables, {}}, nullptr, pages, false};
    EXPECT_EQ(Route(Request("GET", "/"), site, NEW_YEAR, 0).Answer.Status, 200);
    EXPECT_EQ(Route(Request("GET", GAME_PATH), site, NEW_YEAR, 0).Answer.Status, 405);
    for (const char* method : {"GET", "OPTIONS"}) {
        for (const std::string& path : {std::string("/"), GAME_PATH, std::string("/nichts")}) {
            const TRouting past = Route(Request(method, path), site, NEW_YEAR, 0);
            EXPECT_FALSE(past.ToExchange);
            EXPECT_EQ(past.Answer.Status, 429) << method << " " << path;
        }
    }
    for (int post = 0; post < 5; ++post)
        EXPECT_TRUE(Route(Request("POST", GAME_PATH), site, NEW_YEAR, 0).ToExchange) << post;
}
