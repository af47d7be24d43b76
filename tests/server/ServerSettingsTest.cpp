// The command line: every setting is checked where it enters, a usage error names the
// setting and why.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "server/settings/TServerSettings.h"

namespace {

// The arguments start after the program's name: a case's first word is already an option or a
// command. There is no null pointer after the last one, as main's argv has, so the reader must
// stop by the count, above all when the last option lacks its value.
bool Read(std::vector<const char*> args, TServerSettings& settings, std::string& error) {
    return ReadServerSettings(int(args.size()), args.data(), settings, error);
}

// A command line that must be accepted, with a check of the settings it gives.
struct TGoodLine {
    const char* Why;
    std::vector<const char*> Args;
    // A predicate instead of a whole expected TServerSettings, so a case names just the fields it
    // is about and a new setting leaves the other cases alone.
    std::function<bool(const TServerSettings&)> Holds;
};

// A command line that must be refused, with a text its error must contain.
struct TBadLine {
    const char* Why;
    std::vector<const char*> Args;
    // Mostly the option or command at fault. Where the admin address equals the public one,
    // neither option is wrong alone, and the error must name the option that allows sharing the
    // port, though it was not given.
    const char* Named; // the error says this
};

} // namespace

TEST(ServerSettings, TakesWhatIsGiven) {
    // The lines are read independently of one another, so their order carries no meaning and a new
    // case can go anywhere.
    const TGoodLine cases[] = {
        {"the defaults",
         {},
         [](const TServerSettings& s) {
             // Changing a default means changing it here too. The times are in milliseconds
             // although the options take seconds, and Threads has just a lower bound, so its
             // default need not be a fixed number.
             return s.Address == "127.0.0.1" && s.Port == 8080 &&
                    s.Database == "glitzerpost-scores.sqlite" && s.Threads >= 1 &&
                    s.RateLimit == 30 && s.TrustedProxy.empty() && s.Command.empty() &&
                    s.WebGame.empty() && s.MaxPerAddress == 32 && s.HeaderMillis == 5000 &&
                    s.DatabaseMillis == 2000 && !s.LogRefusalsOnly && s.AdminAddress.empty() &&
                    !s.AdminOnPublicPort && !s.ShowUnreplayed && s.ReplayWorker.empty() &&
                    s.ReplayData.empty() && s.ReplayWorkers == 2;
         }},
        {"the admin address as a port alone: on loopback",
         {"--admin-listen", "9180"},
         [](const TServerSettings& s) {
             return s.AdminAddress == "127.0.0.1" && s.AdminPort == 9180 && !s.AdminOnPublicPort;
         }},
        {"the admin address in full",
         {"--admin-listen", "[::1]:9180"},
         [](const TServerSettings& s) { return s.AdminAddress == "::1" && s.AdminPort == 9180; }},
        {"the admin paths on the public port, as asked",
         {"--admin-on-public-port"},
         [](const TServerSettings& s) { return s.AdminOnPublicPort && s.AdminAddress.empty(); }},
        {"port 0 for both: the system chooses two",
         {"--listen", "127.0.0.1:0", "--admin-listen", "0"},
         [](const TServerSettings& s) { return s.Port == 0 && s.AdminPort == 0; }},
        {"the replays",
         {"--show-unreplayed", "--replay-worker", "/opt/gp/glitzerpost-replay", "--replay-data",
          "/opt/gp/share", "--replay-workers", "6"},
         [](const TServerSettings& s) {
             // --show-unreplayed takes no value: if the reader took the next word for one,
             // --replay-worker would be swallowed and its path left over as a stray word.
             return s.ShowUnreplayed && s.ReplayWorker == "/opt/gp/glitzerpost-replay" &&
                    s.ReplayData == "/opt/gp/share" && s.ReplayWorkers == 6;
         }},
        {"replay with a number",
         {"replay", "17"},
         [](const TServerSettings& s) { return s.Command == "replay" && s.Id == 17; }},
        {"an address and port",
         {"--listen", "0.0.0.0:80"},
         [](const TServerSettings& s) { return s.Address == "0.0.0.0" && s.Port == 80; }},
        {"an IPv6 address in brackets",
         {"--listen", "[::1]:8081"},
         [](const TServerSettings& s) { return s.Address == "::1" && s.Port == 8081; }},
        {"every number",
         {"--threads", "3", "--max-connections", "7", "--rate-limit", "5", "--request-timeout", "2",
          "--header-timeout", "1", "--max-connections-per-address", "4"},
         [](const TServerSettings& s) {
             // The six numbers on the line all differ, so a value stored in the wrong field shows.
             // Time-outs given in seconds arrive times 1000, 2 as 2000 and 1 as 1000, while the
             // counts stay as they are.
             return s.Threads == 3 && s.MaxConnections == 7 && s.RateLimit == 5 &&
                    s.RequestMillis == 2000 && s.HeaderMillis == 1000 && s.MaxPerAddress == 4;
         }},
        {"the database's time-out",
         {"--database-timeout", "7"},
         [](const TServerSettings& s) { return s.DatabaseMillis == 7000; }},
        {"only refusals logged",
         {"--log", "refusals"},
         [](const TServerSettings& s) { return s.LogRefusalsOnly; }},
        {"every request logged",
         {"--log", "all"},
         [](const TServerSettings& s) { return !s.LogRefusalsOnly; }},
        {"a PostgreSQL URL",
         {"--database", "postgresql://db/scores"},
         [](const TServerSettings& s) { return s.Database == "postgresql://db/scores"; }},
        {"the proxy",
         {"--trusted-proxy", "10.0.0.5"},
         [](const TServerSettings& s) { return s.TrustedProxy == "10.0.0.5"; }},
        {"the browser game's folder",
         {"--web-game", "/srv/glitzerpost/web"},
         [](const TServerSettings& s) { return s.WebGame == "/srv/glitzerpost/web"; }},
        {"hide with a number after the database",
         {"--database", "x.sqlite", "hide", "42"},
         [](const TServerSettings& s) {
             // x.sqlite belongs to --database and must not be taken for the command; the first
             // word left over is the command, and the 42 after it is its number.
             return s.Command == "hide" && s.Id == 42 && s.Database == "x.sqlite";
         }},
        {"list", {"list"}, [](const TServerSettings& s) { return s.Command == "list"; }},
        {"remove-name, confirmed before the name",
         {"--yes", "remove-name", "B\u00e4rbel 2"},
         [](const TServerSettings& s) {
             // --yes may come before the command it confirms, so whether it fits can be judged
             // only once the command is known: after remove it is refused. The name is one
             // argument, its space and digit included.
             return s.Command == "remove-name" && s.Name == "B\u00e4rbel 2" && s.Confirmed;
         }},
        {"remove-name unconfirmed",
         {"remove-name", "Anna"},
         [](const TServerSettings& s) { return s.Name == "Anna" && !s.Confirmed; }},
        {"remove by number, the removals file given",
         {"remove", "17", "--removals", "/var/lib/r"},
         [](const TServerSettings& s) {
             // Options are still read after a command and its number. remove fills Id where
             // remove-name fills Name.
             return s.Command == "remove" && s.Id == 17 && s.Removals == "/var/lib/r";
         }},
        {"backup",
         {"backup", "copy.sqlite"},
         [](const TServerSettings& s) { return s.Command == "backup" && s.File == "copy.sqlite"; }},
        {"restore",
         {"restore", "copy.sqlite"},
         [](const TServerSettings& s) {
             // The file to read from lands in the same field as the file backup writes to, so
             // Command has to tell the two apart.
             return s.Command == "restore" && s.File == "copy.sqlite";
         }},
        {"help", {"--help"}, [](const TServerSettings& s) { return s.Help; }},
    };
    for (const TGoodLine& line : cases) {
        // New for each line, so that a value set by one case cannot make a later one pass.
        TServerSettings settings;
        std::string error;
        // EXPECT rather than ASSERT: the remaining lines are still tried after a failure, and Why
        // tells which one it was.
        EXPECT_TRUE(Read(line.Args, settings, error)) << line.Why << ": " << error;
        EXPECT_TRUE(line.Holds(settings)) << line.Why;
    }
}

// Each refusal is checked for three things: the reader returns false, the error contains the
// expected text, and it has no line break.
TEST(ServerSettings, RefusesWhatMakesNoSenseWithOneLine) {
    // Several cases sit just past a limit: port 65536 is one above the highest, 65535, and 601
    // seconds one above ten minutes. Zero depends on the option: no threads is refused, but port 0
    // is valid, even for both addresses at once, so the comparison of the admin address with the
    // public one must let it through.
    const TBadLine cases[] = {
        {"an unknown option", {"--port", "80"}, "--port"},
        {"an option without its value", {"--threads"}, "--threads"},
        {"no port", {"--listen", "127.0.0.1"}, "--listen"},
        {"a host name instead of an address", {"--listen", "localhost:80"}, "--listen"},
        {"a port out of range", {"--listen", "127.0.0.1:65536"}, "--listen"},
        {"no threads", {"--threads", "0"}, "--threads"},
        {"a negative limit", {"--rate-limit", "-1"}, "--rate-limit"},
        {"no time for the database", {"--database-timeout", "0"}, "--database-timeout"},
        {"a database time-out past ten minutes",
         {"--database-timeout", "601"},
         "--database-timeout"},
        {"a database time-out in fractions", {"--database-timeout", "0.5"}, "--database-timeout"},
        {"a number with letters", {"--max-connections", "10k"}, "--max-connections"},
        {"no connections per address",
         {"--max-connections-per-address", "0"},
         "--max-connections-per-address"},
        {"a header deadline of no time", {"--header-timeout", "0"}, "--header-timeout"},
        {"a log of some other kind", {"--log", "errors"}, "--log"},
        {"a proxy by name", {"--trusted-proxy", "proxy.local"}, "--trusted-proxy"},
        {"an empty database", {"--database", ""}, "--database"},
        {"an empty game folder", {"--web-game", ""}, "--web-game"},
        {"a game folder missing", {"--web-game"}, "--web-game"},
        {"hide without a number", {"hide"}, "hide"},
        {"replay without a number", {"replay"}, "replay"},
        {"no replay workers", {"--replay-workers", "0"}, "--replay-workers"},
        {"an empty replay worker", {"--replay-worker", ""}, "--replay-worker"},
        {"an empty replay folder", {"--replay-data", ""}, "--replay-data"},
        {"unhide with a word", {"unhide", "all"}, "unhide"},
        {"two commands", {"list", "hide", "3"}, "list"},
        {"remove without a number", {"remove"}, "remove"},
        {"remove by name without the name", {"remove-name"}, "remove-name"},
        {"remove by an empty name", {"remove-name", ""}, "remove-name"},
        {"a backup without its file", {"backup"}, "backup"},
        {"a restore without its file", {"restore"}, "restore"},
        {"confirming something else", {"remove", "3", "--yes"}, "--yes"},
        {"an empty removals file", {"--removals", ""}, "--removals"},
        {"a stray word", {"serve"}, "serve"},
        {"an admin address by name", {"--admin-listen", "localhost:9180"}, "--admin-listen"},
        {"an admin port out of range", {"--admin-listen", "65536"}, "--admin-listen"},
        {"an admin address without its port", {"--admin-listen", "127.0.0.1:"}, "--admin-listen"},
        {"the admin address the public one",
         {"--listen", "127.0.0.1:8080", "--admin-listen", "8080"},
         "--admin-on-public-port"},
    };
    for (const TBadLine& line : cases) {
        // Not looked at after a refusal: the test says nothing about what a failed read leaves in
        // the settings.
        TServerSettings settings;
        std::string error;
        EXPECT_FALSE(Read(line.Args, settings, error)) << line.Why;
        // Searched for as a part of the message, so the wording around it can change without
        // touching the cases.
        EXPECT_NE(error.find(line.Named), std::string::npos) << line.Why << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << line.Why << ": " << error;
    }
}

// Error messages may end up in a terminal or a log, so a password inside an argument must not be
// repeated there.
TEST(ServerSettings, AUrlInTheWrongPlaceIsNamedWithoutItsPassword) {
    TServerSettings settings;
    std::string error;
    // Without --database before it the URL is a stray word, like "serve" above, and is refused as
    // an unknown argument.
    EXPECT_FALSE(Read({"postgresql://anna:Tanne@db/scores"}, settings, error));
    // The whole message is compared, so the password can't slip in elsewhere in it. Just the part
    // between the user's colon and the @ becomes ***; user, host and path stay, enough to
    // recognise the argument. A change to the wording has to be made here as well.
    EXPECT_EQ(error, "unknown argument 'postgresql://anna:***@db/scores' (see --help)");
}
