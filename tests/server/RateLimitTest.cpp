// The rate limit: a burst up to the limit passes, then the address waits for the bucket to
// refill at the limit's rate; other addresses are not affected.
#include <gtest/gtest.h>

#include "server/exchange/TRateLimit.h"

TEST(RateLimit, LetsABurstThroughThenRefillsAtTheRate) {
    TRateLimit limit(3); // three a minute: one every 20 s
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow("10.0.0.1", 1000)) << i;
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1000));
    EXPECT_TRUE(limit.Allow("10.0.0.2", 1000)) << "another address has its own bucket";
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1000 + 19999));
    EXPECT_TRUE(limit.Allow("10.0.0.1", 1000 + 20000));
    EXPECT_FALSE(limit.Allow("10.0.0.1", 1000 + 20000));
    // A long pause fills the bucket, but never beyond the burst.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Allow("10.0.0.1", 10000000)) << i;
    EXPECT_FALSE(limit.Allow("10.0.0.1", 10000000));
}

TEST(RateLimit, RefusedAttemptsDoNotDelayTheNextAllowedOne) {
    TRateLimit limit(60); // one a second
    for (int i = 0; i < 60; ++i) limit.Allow("a", 0);
    for (int t = 1; t < 1000; t += 100) EXPECT_FALSE(limit.Allow("a", t));
    EXPECT_TRUE(limit.Allow("a", 1000));
}

TEST(RateLimit, AnAddressKeepsItsCountWhileManyOthersComeAndGo) {
    TRateLimit limit(2);
    EXPECT_TRUE(limit.Allow("busy", 0));
    EXPECT_TRUE(limit.Allow("busy", 0));
    // Many addresses come and go, enough to make it sweep its memory of full buckets.
    for (int i = 0; i < 10000; ++i) limit.Allow("client-" + std::to_string(i), 1000);
    EXPECT_FALSE(limit.Allow("busy", 1000)) << "a busy address survived the sweep";
}

TEST(RateLimit, CountsIpv6ByItsSlash64AndIpv4ByItsAddress) {
    const struct {
        const char* Address;
        const char* Key;
    } keys[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"-", "-"},
    };
    for (const auto& k : keys) EXPECT_EQ(TRateLimit::Key(k.Address), k.Key) << k.Address;

    const struct {
        const char* Why;
        const char* First;
        const char* Second;
        bool Shared;
    } pairs[] = {
        {"two addresses of one /64", "2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"neighbouring /64s", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"neighbouring IPv4 addresses", "203.0.113.7", "203.0.113.8", false},
    };
    for (const auto& p : pairs) {
        TRateLimit limit(1);
        EXPECT_TRUE(limit.Allow(p.First, 0)) << p.Why;
        EXPECT_EQ(limit.Allow(p.Second, 0), !p.Shared) << p.Why;
    }
}
