// The headers every reply carries: the date and nosniff everywhere; a policy fitting each
// page (none for the game's POST, whose reply must stay one segment).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "server/listener/ReplyHeaders.h"

using namespace RawClient;

namespace {

// The reply's head, names in lower case.
std::string Head(const std::string& reply) {
    // Without a blank line, find gives npos and substr keeps the whole reply. With one, the cut
    // falls before its first CR LF, so the last header has no line end after it.
    std::string head = reply.substr(0, reply.find("\r\n\r\n"));
    // The values are lowered along with the names, so the checks below compare with "deny" or "
    // gmt". The lambda takes an unsigned char because tolower is undefined for negative values.
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return head;
}

// The name must be given in lower case, as the head already is. A header that is missing and one
// that is empty both give "".
std::string Value(const std::string& head, const std::string& name) {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    // The 4 skips the CR LF before the name and the ": " after it. With "date" found at 15, right
    // after "http/1.1 200 ok", the value starts at 15 + 4 + 4 = 23.
    const size_t from = at + name.size() + 4;
    // For the last header find gives npos; npos - from is still more than what is left, so substr
    // runs to the end.
    return head.substr(from, head.find("\r\n", from) - from);
}

} // namespace

TEST(ReplyHeaders, WritesTheDateAsHttpDoes) {
    // The start of the epoch, a day of one digit that must be padded to two, and the leap day of a
    // century year, which exists because 2000 is divisible by 400.
    const std::pair<std::time_t, const char*> cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {1798940090, "Sun, 03 Jan 2027 01:34:50 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
    };
    for (const auto& [when, text] : cases) EXPECT_EQ(HttpDate(when), text) << when;
}

TEST(ReplyHeaders, EachReplyCarriesThePolicyOfItsPage) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/glitzerpost-policy-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "";
    // The unnamed stream is destroyed at the end of this statement, so the page is written out and
    // closed before the server starts.
    std::ofstream(folder + "/index.html") << "<!doctype html><title>Glitzerpost</title>";
    TServerSettings settings = RunningServer::TestSettings();
    settings.WebGame = folder;
    {
        // The inner block ends the server, whose destructor stops it and waits, before the folder
        // it serves is removed.
        RunningServer server(settings);
        ASSERT_TRUE(server.Started());
        struct TCase {
            const char* Why;
            std::string Request;
            std::string Frames;    // X-Frame-Options, "" for none
            std::string Ancestors; // the policy's frame-ancestors, "" for no policy
            bool Wasm;             // the policy lets WebAssembly compile
        };
        const TCase cases[] = {
            {"the table page", "GET / HTTP/1.1\r\nhost: x\r\n\r\n", "deny",
             "frame-ancestors 'none'", false},
            {"the table page's font", "GET /schrift/Vollkorn-Bold.ttf HTTP/1.1\r\nhost: x\r\n\r\n",
             "deny", "frame-ancestors 'none'", false},
            {"a page that is not there", "GET /nichts HTTP/1.1\r\nhost: x\r\n\r\n", "deny",
             "frame-ancestors 'none'", false},
            {"the browser game", "GET /spielen/ HTTP/1.1\r\nhost: x\r\n\r\n", "sameorigin",
             "frame-ancestors 'self'", true},
            {"the game's POST", GameRequest(GameBody({})), "", "", false},
        };
        for (const TCase& one : cases) {
            const std::string head = Head(Exchange(server.Port(), one.Request));
            EXPECT_NE(Value(head, "date").find(" gmt"), std::string::npos) << one.Why << head;
            EXPECT_EQ(Value(head, "x-content-type-options"), "nosniff") << one.Why;
            EXPECT_EQ(Value(head, "x-frame-options"), one.Frames) << one.Why;
            const std::string policy = Value(head, "content-security-policy");
            // An empty Ancestors means both headers must be absent. The loop has to go on here:
            // searching the policy for "" would succeed at 0 and prove nothing.
            if (one.Ancestors.empty()) {
                EXPECT_EQ(policy, "") << one.Why;
                EXPECT_EQ(Value(head, "referrer-policy"), "") << one.Why;
                continue;
            }
            EXPECT_NE(policy.find(one.Ancestors), std::string::npos) << one.Why << ": " << policy;
            // Compared as two booleans, so a page that gains the permission without needing it
            // fails just like the game page losing it.
            EXPECT_EQ(policy.find("'wasm-unsafe-eval'") != std::string::npos, one.Wasm)
                << one.Why << ": " << policy;
            EXPECT_EQ(Value(head, "referrer-policy"), "no-referrer") << one.Why;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
