// The game for the browser, served by the real server over loopback from a small folder the
// test makes: each file with its type, nothing outside the folder however the path is spelled,
// gzip only for a client that takes it, a known copy answered with 304.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <zlib.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "server/store/sqlite/TSqliteStore.h"

using namespace RawClient;
namespace fs = std::filesystem;

namespace {

// One reply split into its parts. Repeated headers collapse to the last one, because the map keeps
// one value for each name.
struct TReply {
    int Status = 0;
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;
    bool Has(const std::string& name) const { return Headers.count(name) > 0; }
    // A header that was not sent reads as "", so comparing with "" checks for absence without a
    // throw or an inserted entry. Has() tells an absent header from an empty one.
    std::string operator[](const std::string& name) const {
        const auto found = Headers.find(name);
        return found == Headers.end() ? "" : found->second;
    }
};

// Splits the raw bytes at the first blank line. The body is kept exactly as received: nothing is
// unchunked or inflated here, so a gzipped body stays gzipped until Inflated() gets it.
TReply Parsed(const std::string& raw) {
    TReply reply;
    reply.Status = Status(raw);
    const size_t end = raw.find("\r\n\r\n");
    // Without a blank line the head is incomplete, so only the status is filled in and a check on
    // any header or the body sees nothing.
    if (end == std::string::npos) return reply;
    size_t at = raw.find("\r\n") + 2;
    // The last header's line break is the first half of the blank line, so after it "at" is end +
    // 2 and the loop stops. With no headers at all it starts there and never runs.
    while (at < end) {
        const size_t lineEnd = raw.find("\r\n", at);
        const std::string line = raw.substr(at, lineEnd - at);
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        // The cast matters because tolower is undefined for negative values, which a plain char
        // above 127 can be.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        reply.Headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        at = lineEnd + 2;
    }
    reply.Body = raw.substr(end + 4);
    return reply;
}

// Extra headers must be whole lines, each ending in \r\n, since the connection header is appended
// straight after them. The target goes into the request line untouched, so escapes and ".." reach
// the server as the test spells them.
TReply Ask(uint16_t port, const std::string& method, const std::string& target,
           const std::string& headers = "") {
    return Parsed(Exchange(port, method + " " + target + " HTTP/1.1\r\nhost: x\r\n" + headers +
                                     "connection: close\r\n\r\n"));
}

std::string Inflated(const std::string& gzipped) {
    z_stream stream{};
    // 15 is zlib's largest window, and adding 16 makes it accept the gzip wrapper only. A bare
    // zlib or deflate stream therefore fails instead of passing as gzip.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    std::string out;
    char chunk[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.data()));
    stream.avail_in = uInt(gzipped.size());
    int result = Z_OK;
    // Runs while inflate makes progress. Input cut short ends in Z_BUF_ERROR once nothing is left
    // to read, so a truncated body cannot loop forever.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the unused part of the chunk, so the difference is what this round
        // produced. It is appended before the result is looked at, because the final round can
        // carry data too.
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream that reached its proper end counts. The marker text equals none of the game's
    // files, so a damaged body fails the comparison.
    return result == Z_STREAM_END ? out : "(not gzip)";
}

// Bytes that gzip shrinks but that no stuck loop could repeat by chance: text-like noise.
std::string Noise(size_t size, uint32_t seed) {
    // A linear congruential generator, so the same size and seed give the same bytes on every run.
    // The arithmetic wraps at 32 bits, which is well defined for unsigned values.
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, as the low bits of such a generator repeat quickly, and maps it onto
        // 15 characters. Seed 1 becomes 1015568748, its top byte is 60, and 60 % 15 = 0 gives 'a'.
        c = "abcdefgh \n{}();"[(seed >> 24) % 15];
    }
    return bytes;
}

// The built game as the web build leaves it, some files around it the server must never
// give out, and a file outside the folder.
class GameFolder {
  public:
    // Directories come before files, because an ofstream does not create missing parents and some
    // names in Files() lie under "unter/".
    GameFolder() {
        char pattern[] = "/tmp/glitzerpost-web-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable array. Each
        // GameFolder gets its own directory, so tests can run side by side.
        Base = mkdtemp(pattern) ? pattern : "";
        Folder = Base + "/spiel";
        fs::create_directories(Folder + "/unter/leer");
        // The content doubles as a marker: the path test searches each refused reply for this
        // word.
        Write(Base + "/geheim.txt", "geheim");
        for (const auto& [name, bytes] : Files()) Write(Folder + "/" + name, bytes);
        fs::create_symlink(Base + "/geheim.txt", Folder + "/raus.txt");
        // A relative link is resolved from the directory holding it, so this one also ends at
        // Base/geheim.txt.
        fs::create_symlink("../geheim.txt", Folder + "/raus-relativ.txt");
        fs::create_symlink(Base, Folder + "/ordner-raus");
        // Its target is a file the server does hand out, so a refusal here can only come from its
        // being a link.
        fs::create_symlink("index.html", Folder + "/innen.html");
    }
    // Removes the links themselves and not what they point to, so the link back to Base does no
    // harm. The error_code overload keeps a failed removal from throwing out of the destructor.
    ~GameFolder() {
        std::error_code ignored;
        if (!Base.empty()) fs::remove_all(Base, ignored);
    }

    static const std::map<std::string, std::string>& Files() {
        static const std::map<std::string, std::string> files{
            {"index.html", "<!doctype html><title>Glitzerpost</title>" + Noise(3000, 1)},
            {"glitzerpost.js", "var Module = {};" + Noise(40000, 2)},
            // Beyond every limit the server puts on requests: replies are not held to them.
            {"glitzerpost.wasm", std::string("\0asm\1\0\0\0", 8) + Noise(2 << 20, 3)},
            {"glitzerpost.data", Noise(100000, 4)},
            {"bild.png", "\x89PNG\r\n\x1a\n" + Noise(5000, 5)},
            {"musik.ogg", "OggS" + Noise(5000, 6)},
            {"klang.wav", "RIFF" + std::string(5000, '\0')},
            {"stil.css", "body{}" + Noise(500, 7)},
            {"daten.json", "{}" + Noise(500, 8)},
            {"logo.svg", "<svg/>" + Noise(500, 9)},
            {"favicon.ico", Noise(500, 10)},
            {"manifest.webmanifest", "{\"name\": \"Glitzerpost\"}" + Noise(500, 12)},
            {"service-worker.js", "'use strict';" + Noise(5000, 13)},
            {"liesmich.xyz", Noise(500, 11)},
            {"%41.txt", "named with a percent"},
            {".versteckt", "hidden"},
            {"unter/index.html", "<!doctype html><p>unter</p>"},
            {"unter/skript.js", "var unter;"},
        };
        return files;
    }

    static void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are written out
        // before the next request. An existing file is truncated first, which lets a test replace
        // a build in place.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The temporary directory that is deleted at the end. It also holds what must stay
    // unreachable, so it is never the served folder itself.
    std::string Base;
    std::string Folder;
};

// Tests declare the GameFolder before the server, so the server is destroyed first and the files
// outlive it.
TServerSettings WithGame(const GameFolder& folder) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.WebGame = folder.Folder;
    return settings;
}

// One request and its expected answer. Location is compared for every row, so an empty one demands
// that there be no redirect.
struct TPathCase {
    const char* Why;
    std::string Target;
    int Status;
    std::string File;        // whose bytes the body is, for 200
    std::string ContentType; // for 200
    std::string Location;    // for 301
};

} // namespace

TEST(WebGame, ServesEachFileWithItsTypeAndNothingOutsideTheFolder) {
    const TPathCase cases[] = {
        {"the page", "/spielen/", 200, "index.html", "text/html; charset=utf-8", ""},
        {"the page by name", "/spielen/index.html", 200, "index.html", "text/html; charset=utf-8",
         ""},
        {"a query is not part of the path", "/spielen/?v=2", 200, "index.html",
         "text/html; charset=utf-8", ""},
        {"the script", "/spielen/glitzerpost.js", 200, "glitzerpost.js", "text/javascript", ""},
        {"the module", "/spielen/glitzerpost.wasm", 200, "glitzerpost.wasm", "application/wasm",
         ""},
        {"the packed files", "/spielen/glitzerpost.data", 200, "glitzerpost.data",
         "application/octet-stream", ""},
        {"a picture", "/spielen/bild.png", 200, "bild.png", "image/png", ""},
        {"a sound", "/spielen/musik.ogg", 200, "musik.ogg", "audio/ogg", ""},
        {"an effect", "/spielen/klang.wav", 200, "klang.wav", "audio/wav", ""},
        {"a style sheet", "/spielen/stil.css", 200, "stil.css", "text/css; charset=utf-8", ""},
        {"JSON", "/spielen/daten.json", 200, "daten.json", "application/json", ""},
        {"SVG", "/spielen/logo.svg", 200, "logo.svg", "image/svg+xml", ""},
        {"an icon", "/spielen/favicon.ico", 200, "favicon.ico", "image/x-icon", ""},
        {"the app's manifest", "/spielen/manifest.webmanifest", 200, "manifest.webmanifest",
         "application/manifest+json", ""},
        // Asked for at every visit (no-cache, as every file): a new build's worker is found
        // at once. Its scope is the folder it lies in, the game's.
        {"the offline worker", "/spielen/service-worker.js", 200, "service-worker.js",
         "text/javascript", ""},
        {"an unknown kind is only ever downloaded", "/spielen/liesmich.xyz", 200, "liesmich.xyz",
         "application/octet-stream", ""},
        {"a subfolder's page", "/spielen/unter/", 200, "unter/index.html",
         "text/html; charset=utf-8", ""},
        {"a file in a subfolder", "/spielen/unter/skript.js", 200, "unter/skript.js",
         "text/javascript", ""},
        {"an escape decoded once", "/spielen/%2541.txt", 200, "%41.txt",
         "text/plain; charset=utf-8", ""},

        {"the folder without its slash", "/spielen", 301, "", "", "/spielen/"},
        {"a subfolder without its slash", "/spielen/unter", 301, "", "", "/spielen/unter/"},

        {"decoded twice it would be A.txt", "/spielen/%41.txt", 404, "", "", ""},
        {"a missing file", "/spielen/fehlt.js", 404, "", "", ""},
        {"a folder without a page", "/spielen/unter/leer/", 404, "", "", ""},
        {"a file named as a folder", "/spielen/index.html/", 404, "", "", ""},
        {"up and out", "/spielen/../geheim.txt", 404, "", "", ""},
        {"up and out from a subfolder", "/spielen/unter/../../geheim.txt", 404, "", "", ""},
        {"up and out, escaped", "/spielen/%2e%2e/geheim.txt", 404, "", "", ""},
        {"up and out, the slash escaped", "/spielen/..%2Fgeheim.txt", 404, "", "", ""},
        {"up and out with backslashes", "/spielen/..%5Cgeheim.txt", 404, "", "", ""},
        {"an absolute path", "/spielen//etc/passwd", 404, "", "", ""},
        {"an absolute path, escaped", "/spielen/%2Fetc%2Fpasswd", 404, "", "", ""},
        {"a NUL", "/spielen/index.html%00.png", 404, "", "", ""},
        {"a bad escape", "/spielen/%zz", 404, "", "", ""},
        {"a link out of the folder", "/spielen/raus.txt", 404, "", "", ""},
        {"a relative link out of the folder", "/spielen/raus-relativ.txt", 404, "", "", ""},
        {"through a linked folder out", "/spielen/ordner-raus/geheim.txt", 404, "", "", ""},
        {"a link inside the folder is not followed either", "/spielen/innen.html", 404, "", "", ""},
        {"a hidden file", "/spielen/.versteckt", 404, "", "", ""},
        {"a hidden file, escaped", "/spielen/%2eversteckt", 404, "", "", ""},
        {"beside the folder's name", "/spielenx", 404, "", "", ""},
    };
    GameFolder folder;
    RunningServer server(WithGame(folder));
    ASSERT_TRUE(server.Started());
    for (const TPathCase& c : cases) {
        const TReply reply = Ask(server.Port(), "GET", c.Target);
        EXPECT_EQ(reply.Status, c.Status) << c.Why << ": " << c.Target;
        if (c.Status == 200) {
            EXPECT_EQ(reply.Body, GameFolder::Files().at(c.File)) << c.Why;
            EXPECT_EQ(reply["content-type"], c.ContentType) << c.Why;
            EXPECT_EQ(reply["cache-control"], "no-cache") << c.Why;
            EXPECT_TRUE(reply.Has("etag")) << c.Why;
        } else {
            EXPECT_EQ(reply.Body.find("geheim"), std::string::npos) << c.Why;
        }
        EXPECT_EQ(reply["location"], c.Location) << c.Why;
    }
}

TEST(WebGame, GzipsTextAndTheModuleForAClientThatTakesIt) {
    const struct {
        std::string File;
        std::string AcceptEncoding;
        bool Gzipped;
        bool Varies; // whether there is a gzipped form at all
    } cases[] = {
        {"glitzerpost.wasm", "gzip, deflate, br", true, true},
        {"glitzerpost.wasm", "", false, true},
        {"glitzerpost.wasm", "gzip;q=0, br", false, true},
        {"glitzerpost.js", "gzip", true, true},
        {"glitzerpost.data", "gzip", true, true},
        {"index.html", "gzip", true, true},
        {"manifest.webmanifest", "gzip", true, true},
        {"service-worker.js", "gzip", true, true},
        {"bild.png", "gzip", false, false},
        {"musik.ogg", "gzip", false, false},
        {"klang.wav", "gzip", true, true},
    };
    GameFolder folder;
    RunningServer server(WithGame(folder));
    ASSERT_TRUE(server.Started());
    for (const auto& c : cases) {
        const std::string why = c.File + " with '" + c.AcceptEncoding + "'";
        const std::string headers =
            c.AcceptEncoding.empty() ? "" : "accept-encoding: " + c.AcceptEncoding + "\r\n";
        const TReply reply = Ask(server.Port(), "GET", "/spielen/" + c.File, headers);
        ASSERT_EQ(reply.Status, 200) << why;
        EXPECT_EQ(reply["content-length"], std::to_string(reply.Body.size())) << why;
        EXPECT_EQ(reply["content-encoding"], c.Gzipped ? "gzip" : "") << why;
        EXPECT_EQ(reply["vary"], c.Varies ? "Accept-Encoding" : "") << why;
        const std::string& file = GameFolder::Files().at(c.File);
        if (c.Gzipped) {
            EXPECT_LT(reply.Body.size(), file.size()) << why;
            EXPECT_TRUE(Inflated(reply.Body) == file) << why << ": not the file once inflated";
        } else {
            EXPECT_TRUE(reply.Body == file) << why << ": not the file as it is";
        }
    }
}

TEST(WebGame, AnswersAKnownCopyWith304UntilTheFileChanges) {
    GameFolder folder;
    RunningServer server(WithGame(folder));
    ASSERT_TRUE(server.Started());
    const uint16_t port = server.Port();
    const std::string gzip = "accept-encoding: gzip\r\n";
    const TReply first = Ask(port, "GET", "/spielen/glitzerpost.wasm");
    const TReply firstGzipped = Ask(port, "GET", "/spielen/glitzerpost.wasm", gzip);
    const std::string tag = first["etag"];
    ASSERT_FALSE(tag.empty());
    // A strong tag stands for exact bytes, so the plain and gzipped forms need different ones.
    EXPECT_NE(firstGzipped["etag"], tag) << "two forms of one file share a tag";

    // The three ways a client may name its copy: the tag alone, marked weak, and within a list.
    // If-None-Match compares weakly, so the W/ prefix must not prevent a match.
    for (const std::string& known : {tag, "W/" + tag, "\"old\", " + tag}) {
        const TReply again =
            Ask(port, "GET", "/spielen/glitzerpost.wasm", "if-none-match: " + known + "\r\n");
        EXPECT_EQ(again.Status, 304) << known;
        EXPECT_TRUE(again.Body.empty()) << known;
        EXPECT_EQ(again["etag"], tag) << known;
        EXPECT_EQ(again["cache-control"], "no-cache") << known;
    }
    const TReply gzipAgain = Ask(port, "GET", "/spielen/glitzerpost.wasm",
                                 gzip + "if-none-match: " + firstGzipped["etag"] + "\r\n");
    EXPECT_EQ(gzipAgain.Status, 304);
    EXPECT_EQ(gzipAgain["vary"], "Accept-Encoding");
    // Offers the plain form's tag while asking for gzip. A 304 here would tell the client to use a
    // copy of the other form.
    const TReply otherForm =
        Ask(port, "GET", "/spielen/glitzerpost.wasm", gzip + "if-none-match: " + tag + "\r\n");
    EXPECT_EQ(otherForm.Status, 200) << "the plain file's tag answered for the gzipped form";

    // A new build copied over the old one, the server still running.
    const std::string rebuilt = std::string("\0asm\1\0\0\0", 8) + Noise(100000, 99);
    GameFolder::Write(folder.Folder + "/glitzerpost.wasm", rebuilt);
    // Sends the old tag on purpose: the server must notice the new file without a restart, and
    // neither a 304 nor remembered bytes will do.
    const TReply changed =
        Ask(port, "GET", "/spielen/glitzerpost.wasm", "if-none-match: " + tag + "\r\n");
    EXPECT_EQ(changed.Status, 200);
    EXPECT_TRUE(changed.Body == rebuilt) << "the old build's bytes were served";
    EXPECT_NE(changed["etag"], tag);
}

TEST(WebGame, HeadSaysWhatGetWouldWithoutTheBody) {
    GameFolder folder;
    RunningServer server(WithGame(folder));
    ASSERT_TRUE(server.Started());
    // "/" is the server's own page, included so that the rule is checked beyond the game's files.
    for (const std::string target : {"/spielen/", "/spielen/glitzerpost.wasm", "/"}) {
        for (const std::string headers : {"", "accept-encoding: gzip\r\n"}) {
            const TReply get = Ask(server.Port(), "GET", target, headers);
            const TReply head = Ask(server.Port(), "HEAD", target, headers);
            EXPECT_EQ(head.Status, 200) << target;
            EXPECT_TRUE(head.Body.empty()) << target;
            // The length announced must be that of the body GET sends in the same encoding,
            // although HEAD sends none.
            EXPECT_EQ(head["content-length"], std::to_string(get.Body.size())) << target;
            EXPECT_EQ(head["content-type"], get["content-type"]) << target;
            EXPECT_EQ(head["content-encoding"], get["content-encoding"]) << target;
            // For "/" only length, type and encoding are held to match, not the tag.
            if (target != "/") {
                EXPECT_EQ(head["etag"], get["etag"]) << target;
            }
        }
    }
}

TEST(WebGame, TakesOnlyGetAndHead) {
    GameFolder folder;
    RunningServer server(WithGame(folder));
    ASSERT_TRUE(server.Started());
    for (const std::string method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        // Built by hand because Ask() sends no body. The content-length of 2 matches "ab", so the
        // request is well formed and the method is the only reason to refuse it.
        const TReply reply = Parsed(
            Exchange(server.Port(), method + " /spielen/index.html HTTP/1.1\r\nhost: x\r\n"
                                             "connection: close\r\ncontent-length: 2\r\n\r\nab"));
        EXPECT_EQ(reply.Status, 405) << method;
        // HTTP requires a 405 to list the methods that are allowed.
        EXPECT_EQ(reply["allow"], "GET, HEAD") << method;
        EXPECT_TRUE(reply.Body.empty()) << method;
    }
}

TEST(WebGame, WithoutTheFolderThereIsNoGameAndNoLinkToIt) {
    RunningServer without;
    ASSERT_TRUE(without.Started());
    // "/spielen" must be 404 here and not the 301 it gives with a folder, since a redirect would
    // lead nowhere.
    for (const std::string target : {"/spielen/", "/spielen", "/spielen/index.html"}) {
        EXPECT_EQ(Ask(without.Port(), "GET", target).Status, 404) << target;
    }
    const TReply plainPage = Ask(without.Port(), "GET", "/");
    ASSERT_EQ(plainPage.Status, 200);
    EXPECT_EQ(plainPage.Body.find("/spielen"), std::string::npos);

    // The first server is still running here, so each is asked at its own port.
    GameFolder folder;
    RunningServer with(WithGame(folder));
    ASSERT_TRUE(with.Started());
    const TReply page = Ask(with.Port(), "GET", "/");
    ASSERT_EQ(page.Status, 200);
    EXPECT_NE(page.Body.find("<a href=\"/spielen/\">"), std::string::npos);
}

TEST(WebGame, RefusesToStartWithAFolderItCannotServe) {
    GameFolder folder;
    fs::create_directories(folder.Base + "/ohne-seite");
    // The page is there only as a link to a real file. Links are not followed when serving, so a
    // folder like this has no page and must be refused at the start.
    fs::create_symlink(folder.Folder + "/index.html", folder.Base + "/ohne-seite/index.html");
    // A path that does not exist, a file instead of a folder, and a folder without a page of its
    // own.
    for (const std::string& bad :
         {folder.Base + "/fehlt", folder.Base + "/geheim.txt", folder.Base + "/ohne-seite"}) {
        TServerSettings settings = RunningServer::TestSettings();
        settings.WebGame = bad;
        // Uses THttpServer directly, because the test needs the error text that Start() fills in.
        THttpServer server;
        std::string error;
        const bool started = server.Start(
            settings,
            [&](std::string& why) { return OpenSqliteStore(folder.Base + "/scores.sqlite", why); },
            error);
        EXPECT_FALSE(started) << bad;
        // The message must name both the option and the path, so that whoever starts the server
        // can tell which setting to correct.
        EXPECT_NE(error.find("--web-game"), std::string::npos) << error;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

// The table page and the files compiled into the server go out as the game's files do: gzipped
// to a client that takes it (the page was sent as it is before, three times its size), and
// what every browser and crawler asks a site for is there.
TEST(WebPages, AreGzippedForAClientThatTakesItAsTheGamesFilesAre) {
    const struct {
        std::string Target;
        std::string ContentType;
        bool Shrinks; // gzip makes it smaller, so a gzipped form is sent
    } cases[] = {
        {"/", "text/html; charset=utf-8", true},
        {"/schrift/Vollkorn-Bold.ttf", "font/ttf", true},
        {"/schrift/OFL.txt", "text/plain; charset=utf-8", true},
        {"/favicon.ico", "image/x-icon", true},
        {"/robots.txt", "text/plain; charset=utf-8", false},
    };
    RunningServer server;
    ASSERT_TRUE(server.Started());
    for (const auto& c : cases) {
        const TReply plain = Ask(server.Port(), "GET", c.Target);
        const TReply gzipped = Ask(server.Port(), "GET", c.Target, "accept-encoding: gzip, br\r\n");
        ASSERT_EQ(plain.Status, 200) << c.Target;
        ASSERT_EQ(gzipped.Status, 200) << c.Target;
        EXPECT_EQ(plain["content-type"], c.ContentType) << c.Target;
        EXPECT_EQ(gzipped["content-type"], c.ContentType) << c.Target;
        EXPECT_EQ(plain["content-encoding"], "") << c.Target;
        EXPECT_EQ(plain["vary"], c.Shrinks ? "Accept-Encoding" : "") << c.Target;
        EXPECT_FALSE(plain["cache-control"].empty()) << c.Target;
        if (c.Shrinks) {
            EXPECT_EQ(gzipped["content-encoding"], "gzip") << c.Target;
            EXPECT_LT(gzipped.Body.size(), plain.Body.size()) << c.Target;
            // The page: under a third of its size.
            if (c.Target == "/") {
                EXPECT_LT(3 * gzipped.Body.size(), plain.Body.size());
            }
            EXPECT_EQ(gzipped["content-length"], std::to_string(gzipped.Body.size())) << c.Target;
            // The page says when it was made, to the second: the two may differ there alone.
            const std::string inflated = Inflated(gzipped.Body);
            EXPECT_EQ(inflated.size(), plain.Body.size()) << c.Target;
            EXPECT_EQ(inflated.substr(0, 200), plain.Body.substr(0, 200)) << c.Target;
        } else {
            EXPECT_EQ(gzipped["content-encoding"], "") << c.Target;
            EXPECT_TRUE(gzipped.Body == plain.Body) << c.Target;
        }
    }
    // robots.txt lets crawlers read the tables, and keeps them off the game's POST.
    const TReply robots = Ask(server.Port(), "GET", "/robots.txt");
    EXPECT_NE(robots.Body.find("User-agent: *"), std::string::npos);
    EXPECT_NE(robots.Body.find("Disallow: /xmq/"), std::string::npos);
}
