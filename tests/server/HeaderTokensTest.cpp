// The request headers the browser game's files are answered by, as browsers and proxies send
// them.
#include <gtest/gtest.h>

#include "server/webgame/HeaderTokens.h"

// Two tables check AcceptsGzip against Accept-Encoding values and MatchesETag against
// If-None-Match values, by plain calls with no server running.
TEST(HeaderTokens, GzipOnlyWhenTheClientTakesIt) {
    // An entry naming gzip outranks the star wherever it stands: "gzip;q=0, *" refuses it and
    // "*;q=0, gzip" takes it. Only a weight of zero refuses, so 0.001 is still a yes.
    const struct {
        const char* AcceptEncoding;
        bool Gzip;
    } cases[] = {
        {"", false},
        {"gzip", true},
        {"gzip, deflate, br, zstd", true},
        {"br;q=1.0, gzip;q=0.8, *;q=0.1", true},
        {"GZIP", true},
        {"x-gzip", true},
        {" deflate ,gzip ", true},
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzip;q=0.001", true},
        {"*", true},
        {"*;q=0", false},
        {"gzip;q=0, *", false},
        {"*;q=0, gzip", true},
        {"gzipped", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptsGzip(c.AcceptEncoding), c.Gzip) << c.AcceptEncoding;
}

TEST(HeaderTokens, AKnownCopyIsOneOfTheTagsComparedWeakly) {
    // The quotes belong to the tag, and it has to match as a whole: with -gz before the closing
    // quote it is another tag.
    const std::string tag = "\"0123abcd-0000000000000010\"";
    const struct {
        std::string IfNoneMatch;
        bool Matches;
    } cases[] = {
        {"", false},
        {tag, true},
        {"W/" + tag, true},
        {"\"other\", " + tag, true},
        {"\"other\",W/" + tag + " ", true},
        {"*", true},
        {"\"other\"", false},
        {"0123abcd-0000000000000010", false}, // unquoted is not the same tag
        {"\"0123abcd-0000000000000010-gz\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesETag(c.IfNoneMatch, tag), c.Matches) << c.IfNoneMatch;
}
