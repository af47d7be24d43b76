// Requests of shapes a proxy in front could read otherwise than the server are refused; a
// method a page does not take is refused without making the page; what a client sends is
// bounded and printable in the log.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "server/exchange/TTableKeeper.h"
#include "server/log/LogText.h"
#include "server/routes/WebRoutes.h"

using namespace RawClient;

namespace {

// Raw request bytes go to a running server and are judged by the status and by what was stored,
// while Route and LogText are called directly. Refused sends from a second thread while the caller
// reads, so a reply that comes before all the bytes are out cannot leave both sides waiting. After
// the reply, the shutdown wakes a send that is still blocked, and the descriptor is closed only
// after the join, because the sender uses it until then. A failed connection gives an empty reply.
std::string Refused(uint16_t port, const std::string& bytes) {
    const int fd = Connect(port);
    if (fd < 0) return {};
    std::thread sender([&] { SendAll(fd, bytes); });
    const std::string reply = ReadToEnd(fd);
    shutdown(fd, SHUT_RDWR);
    sender.join();
    close(fd);
    return reply;
}

} // namespace

TEST(HttpShapes, RefusesRequestsAProxyCouldReadOtherwise) {
    // The body is one the server accepts, as the game's own request shows at the end, so a 400
    // comes from the shape around it and not from the entry.
    const std::string body = GameBody({GameEntry(100, "Elf", RecentSeconds())});
    // Counts the body alone. The line brings its own line end, so a case can put it anywhere among
    // the headers; the empty line that ends them is added by the case.
    const std::string length = "content-length: " + std::to_string(body.size()) + "\r\n";
    const std::string start = "POST /xmq/highscore.php HTTP/1.1\r\nhost: x\r\n";
    struct TCase {
        const char* Why;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"an unknown coding beside a length",
         start + "transfer-encoding: xchunked\r\n" + length + "\r\n" + body},
        {"chunked beside a length", start + "transfer-encoding: chunked\r\n" + length + "\r\n" +
                                        std::to_string(body.size()) + "\r\n" + body +
                                        "\r\n0\r\n\r\n"},
        {"a coding other than chunked", start + "transfer-encoding: gzip\r\n\r\n" + body},
        {"a folded header line", start + "x-note: one\r\n two\r\n" + length + "\r\n" + body},
        {"a folded line with a tab", start + length + "accept: a\r\n\tb\r\n\r\n" + body},
        {"HTTP/1.1 without Host", "POST /xmq/highscore.php HTTP/1.1\r\n" + length + "\r\n" + body},
        {"a page without Host", "GET / HTTP/1.1\r\n\r\n"},
    };
    // One server takes all the cases in turn, each on a connection of its own, so a refused
    // request must leave it able to answer the next.
    RunningServer server;
    ASSERT_TRUE(server.Started());
    for (const TCase& bad : cases) {
        const std::string reply = Refused(server.Port(), bad.Bytes);
        EXPECT_EQ(Status(reply), 400) << bad.Why << ": " << reply;
    }
    // The status alone would not show that the entry was left out. The store must also be empty
    // here for the single entry counted at the end to be the accepted request's.
    EXPECT_TRUE(server.Stored().empty());
    // What stays as it was: the game's own request (lower-case host, trailing bytes), and an
    // HTTP/1.0 request, which need not name a host.
    EXPECT_EQ(Status(Exchange(server.Port(), GameRequest(body))), 200);
    EXPECT_EQ(Status(Exchange(server.Port(), "GET / HTTP/1.0\r\n\r\n")), 200);
    EXPECT_EQ(server.Stored().size(), 1u);
}

TEST(HttpShapes, AMethodAPageDoesNotTakeIsRefusedWithoutMakingThePage) {
    // Making the page asks whether the tables are up to date: counted, that is each page made.
    TTableKeeper tables(nullptr);
    // Far above the seven calls to Route below, so the limit does not decide their status.
    TRateLimit unlimited(1000000);
    int made = 0;
    const TSite site{{tables,
                      [&made] {
                          ++made;
                          return std::string();
                      }},
                     nullptr,
                     unlimited,
                     false};
    struct TCase {
        const char* Method;
        const char* Path;
        int Status;
    };
    // An unknown path outranks an unfitting method: OPTIONS on "/nichts" gives 404, on "/" it
    // gives 405.
    const TCase cases[] = {
        {"OPTIONS", "/", 405},       {"TRACE", "/", 405},
        {"DELETE", "/", 405},        {"POST", "/", 405},
        {"OPTIONS", "/nichts", 404}, {"TRACE", "/schrift/Vollkorn-Bold.ttf", 405},
    };
    for (const TCase& one : cases) {
        TWebRequest request;
        request.Method = one.Method;
        request.Path = one.Path;
        const TWebAnswer answer = Route(request, site, 1767225600, 0).Answer;
        EXPECT_EQ(answer.Status, one.Status) << one.Method << " " << one.Path;
        if (one.Status == 405) {
            // HTTP asks a 405 answer to name the methods the path does take.
            EXPECT_EQ(answer.Allow, "GET, HEAD") << one.Method << " " << one.Path;
        }
    }
    EXPECT_EQ(made, 0) << "a refused method had its page made";
    // A count of zero would also come out if Route never called the lambda at all, so a GET on the
    // same site has to raise it to one.
    TWebRequest get;
    get.Method = "GET";
    get.Path = "/";
    EXPECT_EQ(Route(get, site, 1767225600, 0).Answer.Status, 200);
    EXPECT_EQ(made, 1) << "the count does not see a page made";
}

TEST(HttpShapes, ALoggedValueIsBoundedAndPrintable) {
    struct TCase {
        const char* Why;
        std::string Value;
        std::string Logged;
    };
    // The bound applies to the escaped text, while the note gives the size of the value as it
    // came. In the last row 198 letters and the four characters of \x0a make 202, over the bound
    // of 200, so the escape is left out whole and the note says 199. The sizes 201 and 199 are
    // written out and must change with the bound.
    const TCase cases[] = {
        {"a plain path", "/spielen/index.html", "/spielen/index.html"},
        {"a line break and an escape", "/a\r\nb\x1b[31m", "/a\\x0d\\x0ab\\x1b[31m"},
        {"DEL and a backslash", "a\x7f\\b", "a\\x7f\\\\b"},
        {"bytes above ASCII stay (the path may be UTF-8)", "/J\xC3\xB6rg", "/J\xC3\xB6rg"},
        {"exactly the bound", std::string(LOG_VALUE_MAX_BYTES, 'a'),
         std::string(LOG_VALUE_MAX_BYTES, 'a')},
        {"one over the bound", std::string(LOG_VALUE_MAX_BYTES + 1, 'a'),
         std::string(LOG_VALUE_MAX_BYTES, 'a') + "...(201 bytes)"},
        {"an escape is not cut in half", std::string(LOG_VALUE_MAX_BYTES - 2, 'a') + "\n",
         std::string(LOG_VALUE_MAX_BYTES - 2, 'a') + "...(199 bytes)"},
    };
    for (const TCase& one : cases) EXPECT_EQ(LogText(one.Value), one.Logged) << one.Why;
}

TEST(HttpShapes, AnEightKilobytePathLeavesAShortLogLine) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    // With the slash this is 8001 bytes, the size the log's note has to give.
    const std::string path = "/" + std::string(8000, 'x');
    // Capturing begins once the server has started, so what it wrote before that does not count
    // towards the length checked below.
    testing::internal::CaptureStderr();
    const std::string reply =
        Exchange(server.Port(), "GET " + path + " HTTP/1.1\r\nhost: x\r\n\r\n");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Status(reply), 404);
    // An empty log would pass the length check, so the line for this request must be found first.
    // The messages print only the first 400 characters, as a failing log could hold the whole
    // path.
    ASSERT_NE(log.find("status 404"), std::string::npos) << log.substr(0, 400);
    // The path and the note naming it, each cut to the bound, and the rest of the line.
    EXPECT_LT(log.size(), 3 * LOG_VALUE_MAX_BYTES) << log.substr(0, 400);
    EXPECT_NE(log.find("...(8001 bytes)"), std::string::npos) << log.substr(0, 400);
}
