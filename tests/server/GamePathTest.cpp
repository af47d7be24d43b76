// The path below the browser game's folder: decoded once, and nothing that could lead out of
// the folder or to a hidden file gets through, however it is spelled.
#include <gtest/gtest.h>

#include "server/webgame/GamePath.h"

namespace {

// A table of encoded paths is run through ReadGamePath, each row saying whether the path is taken
// and, if so, which names it splits into and whether it stands for a folder. Refused rows leave
// Names empty and Folder false, and those two are not compared for them. Why labels a failing row,
// since all the rows share one test body.
struct TPathCase {
    const char* Why;
    std::string Encoded;
    bool Taken;
    std::vector<std::string> Names;
    bool Folder;
};

} // namespace

TEST(GamePath, DecodesOnceAndTakesOnlyPlainNamesInsideTheFolder) {
    // One decoding turns "%252e%252e" into the name "%2e%2e"; a second would make it "..". The
    // literal holding \xBC is split there because a hex escape takes every hex digit that follows,
    // and the c of "ck" is one.
    const TPathCase cases[] = {
        {"the folder itself", "", true, {}, true},
        {"a file", "glitzerpost.wasm", true, {"glitzerpost.wasm"}, false},
        {"a file in a subfolder", "musik/titel.ogg", true, {"musik", "titel.ogg"}, false},
        {"a subfolder's page", "musik/", true, {"musik"}, true},
        {"an escape is decoded",
         "Gl%C3%BCck%20auf.png",
         true,
         {"Gl\xC3\xBC"
          "ck auf.png"},
         false},
        {"an escaped slash separates like any other",
         "musik%2Ftitel.ogg",
         true,
         {"musik", "titel.ogg"},
         false},
        {"decoded once: an escaped percent stays a percent", "%252e%252e", true, {"%2e%2e"}, false},
        {"a dot inside a name", "a.b.c", true, {"a.b.c"}, false},
        {"a plus is a plus", "a+b", true, {"a+b"}, false},

        {"up a folder", "../geheim.txt", false, {}, false},
        {"up a folder from a subfolder", "musik/../../geheim.txt", false, {}, false},
        {"up a folder, escaped", "%2e%2e/geheim.txt", false, {}, false},
        {"up a folder, escaped in capitals", "%2E%2E%2Fgeheim.txt", false, {}, false},
        {"up a folder, the slash escaped", "..%2fgeheim.txt", false, {}, false},
        {"the current folder", "./index.html", false, {}, false},
        {"a hidden file", ".htpasswd", false, {}, false},
        {"a hidden file, escaped", "%2ehtpasswd", false, {}, false},
        {"a hidden folder", "musik/.git/config", false, {}, false},
        {"an absolute path", "/etc/passwd", false, {}, false},
        {"an absolute path, escaped", "%2Fetc%2Fpasswd", false, {}, false},
        {"a doubled slash", "musik//titel.ogg", false, {}, false},
        {"backslashes", "..\\..\\geheim.txt", false, {}, false},
        {"backslashes, escaped", "..%5c..%5cgeheim.txt", false, {}, false},
        {"a NUL", "index.html%00.png", false, {}, false},
        {"a line break", "index%0a.html", false, {}, false},
        {"an escape cut short", "index.html%2", false, {}, false},
        {"an escape at the very end", "index.html%", false, {}, false},
        {"an escape that is not hex", "%zzindex.html", false, {}, false},
    };
    for (const TPathCase& c : cases) {
        std::string why;
        const auto path = ReadGamePath(c.Encoded, why);
        EXPECT_EQ(path.has_value(), c.Taken) << c.Why;
        // A refusal must also give its reason, and there is no path to look into afterwards.
        if (!c.Taken) {
            EXPECT_FALSE(why.empty()) << c.Why;
            continue;
        }
        // A row refused against expectation has already failed above, and reading through the
        // empty result would be undefined.
        if (!path) continue;
        EXPECT_EQ(path->Names, c.Names) << c.Why;
        // Both "" and "musik/" count as folders, the first with no names at all; "musik/titel.ogg"
        // does not.
        EXPECT_EQ(path->Folder, c.Folder) << c.Why;
    }
}
