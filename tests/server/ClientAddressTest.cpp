// Who a request is from: one spelling for every address, and the client named by the
// trusted proxy's X-Real-IP taken only from that proxy, and only when it is an address.
#include <gtest/gtest.h>

#include "server/listener/ClientAddress.h"

// Checks two functions by tables of input and expected answer, without a server or a socket.
// NormalAddress gives an address its one spelling, or an empty text when the input is not exactly
// one address. RequestClient weighs the peer, the trusted proxy and the header's fields, and falls
// back to the peer whenever the header may not or cannot name a client. Both matter together,
// since a client is known by its text: two spellings of one address would count as two clients.
TEST(ClientAddress, OneSpellingForEachAddress) {
    const struct {
        const char* Text;
        const char* Normal;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:127.0.0.1", "127.0.0.1"},
        {"::FFFF:7f00:1", "127.0.0.1"},
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
        {"2001:db8::1", "2001:db8::1"},
        {"::1", "::1"},
        {"::127.0.0.1", "::127.0.0.1"}, // IPv4-compatible, not mapped: another address
        {"", ""},
        {"nonsense", ""},
        {"10.0.0.1, 10.0.0.2", ""},
        {"10.0.0.256", ""},
        {"[2001:db8::1]", ""},
        {"10.0.0.1:8080", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalAddress(c.Text), c.Normal) << "'" << c.Text << "'";
}

TEST(ClientAddress, TheTrustedProxyNamesTheClientWithTheLastAddressItWrote) {
    const std::string proxy = "127.0.0.1";
    const struct {
        const char* Why;
        std::string Peer;
        // One element for each header field, in the order received. The views point at string
        // literals, which outlive the table.
        std::vector<std::string_view> RealIp;
        std::string Client;
    } cases[] = {
        {"no header", proxy, {}, proxy},
        {"one address", proxy, {"203.0.113.7"}, "203.0.113.7"},
        {"a list: the last one is the proxy's own",
         proxy,
         {"10.1.1.1, 203.0.113.7"},
         "203.0.113.7"},
        {"a list without spaces", proxy, {"10.1.1.1,203.0.113.7"}, "203.0.113.7"},
        {"blanks around the last", proxy, {"10.1.1.1 ,\t 203.0.113.8  "}, "203.0.113.8"},
        {"two fields: the later one", proxy, {"10.1.1.1", "203.0.113.9"}, "203.0.113.9"},
        {"IPv6, in the one spelling", proxy, {"2001:DB8::0:7"}, "2001:db8::7"},
        {"IPv4-mapped", proxy, {"::ffff:203.0.113.7"}, "203.0.113.7"},
        {"not an address: the proxy", proxy, {"nonsense"}, proxy},
        {"a list ending in no address: the proxy", proxy, {"203.0.113.7, nonsense"}, proxy},
        {"a list ending in a comma: the proxy", proxy, {"203.0.113.7,"}, proxy},
        {"empty: the proxy", proxy, {""}, proxy},
        {"another peer's header changes nothing", "198.51.100.1", {"203.0.113.7"}, "198.51.100.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestClient(c.Peer, proxy, c.RealIp), c.Client) << c.Why;
    }
    // With no proxy configured the header is ignored, even from the peer that the cases above
    // trusted.
    EXPECT_EQ(RequestClient(proxy, "", {"203.0.113.7"}), proxy) << "no proxy is trusted";
}
