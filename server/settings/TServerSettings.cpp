/*
 * Turns the command line into a TServerSettings and holds the usage text. ReadServerSettings goes
 * through the arguments once, from left to right: flags first, then commands with their operand,
 * then options that take a value, each stored as soon as it has passed its check. Rules that span
 * several arguments are tested after the loop, because the arguments may come in different orders.
 * The first problem ends the reading with a message in `error`.
 */
#include "server/settings/TServerSettings.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <thread>

#include "server/store/postgres/PostgresUrl.h"

// The defaults and limits are written out as plain text here, so a change to one in the settings
// or in the checks below has to be repeated by hand.
const char* const SERVER_USAGE =
    "usage: glitzerpost-server [--listen ADDRESS:PORT] [--database FILE_OR_URL] [--threads N]\n"
    "                          [--max-connections N] [--max-connections-per-address N]\n"
    "                          [--rate-limit N] [--page-rate-limit N] [--trusted-proxy ADDR]\n"
    "                          [--request-timeout SECONDS] [--header-timeout SECONDS]\n"
    "                          [--database-timeout SECONDS] [--web-game FOLDER]\n"
    "                          [--log all|refusals] [--admin-listen [ADDRESS:]PORT]\n"
    "                          [--admin-on-public-port] [--fixed-reply] [--removals FILE]\n"
    "                          [--show-unreplayed] [--replay-worker PROGRAM]\n"
    "                          [--replay-data FOLDER] [--replay-workers N]\n"
    "       glitzerpost-server [--database FILE_OR_URL] [--removals FILE]\n"
    "                          list | hide ID | unhide ID | remove ID | remove-name NAME [--yes]\n"
    "       glitzerpost-server [--database FILE_OR_URL] [--replay-worker PROGRAM]\n"
    "                          [--replay-data FOLDER] replay ID\n"
    "       glitzerpost-server [--database FILE] [--removals FILE] backup FILE | restore FILE\n"
    "\n"
    "Serves the game's highscore table (POST /xmq/highscore.php) and its page.\n"
    "  --listen ADDRESS:PORT    where to listen (default 127.0.0.1:8080; [::1]:8080 for IPv6)\n"
    "  --database FILE_OR_URL   an SQLite file (default glitzerpost-scores.sqlite) or a\n"
    "                           postgresql:// URL\n"
    "  --database-timeout SECONDS  the longest the database may take to answer; a call\n"
    "                           it keeps waiting longer fails and is tried again (default 2)\n"
    "  --threads N              io threads, which read and answer requests\n"
    "                           (default: the number of cores)\n"
    "  --max-connections N      connections open at once; more are refused with 503\n"
    "                           (default 512)\n"
    "  --max-connections-per-address N  of those, open at once from one address (IPv6:\n"
    "                           one /64; not counted for the trusted proxy) (default 32)\n"
    "  --rate-limit N           submissions per address and minute; more get 429 (default 30)\n"
    "  --page-rate-limit N      other requests (the page, the browser game's files) per address\n"
    "                           and minute; more get 429 (default 120)\n"
    "  --trusted-proxy ADDR     the proxy whose X-Real-IP header names the client\n"
    "  --request-timeout SECONDS  a whole request must arrive within this (default 10)\n"
    "  --header-timeout SECONDS   its request line and headers within this (default 5)\n"
    "  --web-game FOLDER        serve the game for the browser from FOLDER (the web build's\n"
    "                           output: index.html and the files it loads) at /spielen/,\n"
    "                           and link to it from the table page (default: none)\n"
    "  --log all|refusals       a line for every request (default all), or only for\n"
    "                           refusals (status 400 and above) and errors, with a line\n"
    "                           counting the rest once a minute\n"
    "  --admin-listen [ADDRESS:]PORT  serve /metrics, /healthz and /readyz there, for\n"
    "                           monitoring; ADDRESS 127.0.0.1 when left out (default: not\n"
    "                           served)\n"
    "  --admin-on-public-port   serve them on the --listen address too (default: never)\n"
    "  --fixed-reply            for measuring only: answer every game POST with one fixed\n"
    "                           table, never reading or writing the database\n"
    "  --show-unreplayed        show also the entries whose game the server has not replayed\n"
    "                           (default: only replayed ones are shown)\n"
    "  --replay-worker PROGRAM  the program that replays the games' recordings (default:\n"
    "                           glitzerpost-replay beside this program)\n"
    "  --replay-data FOLDER     the folder with the game's grafiken/, where the worker\n"
    "                           starts the game (default: the working directory)\n"
    "  --replay-workers N       replay workers running at once (default 2)\n"
    "  --removals FILE          the record of removed entries, removed again at every start\n"
    "                           (default: the database's name with .removals; for PostgreSQL\n"
    "                           glitzerpost-removals in the working directory)\n"
    "  list                     every entry, hidden ones too, and whether it was replayed\n"
    "  hide ID, unhide ID       take an entry out of every table, or put it back\n"
    "  replay ID                play entry ID's stored recording again, print its score\n"
    "  remove ID                delete an entry for good and record its removal\n"
    "  remove-name NAME [--yes] list every entry of exactly that name; with --yes delete\n"
    "                           them for good and record their removal\n"
    "  backup FILE              copy the SQLite database, while the server serves, to FILE\n"
    "  restore FILE             put the backup FILE in place of the database (the server\n"
    "                           stopped), then remove again what the removals file names\n";

namespace {

// True only when the whole text is one decimal number within low and high. from_chars takes no
// leading blank and no plus sign, and stop == end refuses a rest, so "8080x" fails; a number too
// large for int64_t fails by its error. A number that parses but is out of range has already been
// written to `value`: "70000" for a port leaves 70000 there with the result false, so callers may
// use it only after true.
bool ReadInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

// inet_pton takes numeric forms only, so a host name fails and no lookup is made. Sixteen bytes
// hold an IPv6 address, the longer of the two kinds; the parsed bytes are dropped, as only the
// verdict counts.
bool IsAddress(const std::string& text) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
           inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// ADDRESS:PORT; with `loopback`, a PORT alone is 127.0.0.1's.
bool ReadListen(const std::string& option, const std::string& text, bool loopback,
                std::string& where, uint16_t& at, std::string& error) {
    // The last colon divides, since an IPv6 address has colons of its own: "[::1]:8080" becomes
    // "[::1]" and "8080".
    const size_t colon = text.rfind(':');
    std::string address = colon == std::string::npos ? "" : text.substr(0, colon);
    // inet_pton does not take the brackets, so they go before the check. They may also be left
    // out: "::1:8080" is split at its last colon into the same address and port.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    // Only a text without a colon gets this address. ":9100" has an empty one and is refused
    // below.
    if (loopback && colon == std::string::npos) address = "127.0.0.1";
    int64_t port = 0;
    const std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
    // Everything is checked before `where` and `at` are written, so a refused value leaves both as
    // they were. Port 0 passes; binding to it lets the system pick a free port.
    if ((colon == std::string::npos && !loopback) || !IsAddress(address) ||
        !ReadInteger(portText, 0, 65535, port)) {
        error = option + " wants " + (loopback ? "[ADDRESS:]PORT" : "ADDRESS:PORT") +
                " with a numeric address ([::1]:8080 for IPv6), not '" + text + "'";
        return false;
    }
    where = address;
    // Nothing is cut off: the check above ended at 65535.
    at = uint16_t(port);
    return true;
}

} // namespace

// False means that `error` names the first problem; what was read before it stays in `settings`.
// `argv` must hold the arguments without the program's name, since reading starts at index 0 and
// the name would be refused as unknown. An option given twice keeps its last value: "--threads 2
// --threads 4" gives 4.
bool ReadServerSettings(int argc, const char* const* argv, TServerSettings& settings,
                        std::string& error) {
    // hardware_concurrency may return 0 when the number is not known; one thread is used then.
    // This is set before the loop so that --threads can replace it.
    const unsigned cores = std::thread::hardware_concurrency();
    settings.Threads = cores > 0 ? int(cores) : 1;
    for (int at = 0; at < argc; ++at) {
        const std::string option = argv[at];
        // Ends the reading at once: later arguments are not looked at and the checks after the
        // loop do not run, so a caller has to test Help before using the other settings.
        if (option == "--help" || option == "-h") {
            settings.Help = true;
            return true;
        }
        // Flags go straight on to the next argument. Further down they would need a value and take
        // the option that follows as theirs.
        if (option == "--fixed-reply") {
            settings.FixedReply = true;
            continue;
        }
        if (option == "--show-unreplayed") {
            settings.ShowUnreplayed = true;
            continue;
        }
        if (option == "--admin-on-public-port") {
            settings.AdminOnPublicPort = true;
            continue;
        }
        if (option == "--yes") {
            settings.Confirmed = true;
            continue;
        }
        static const std::string COMMANDS[] = {"list",        "hide",   "unhide",  "remove",
                                               "remove-name", "backup", "restore", "replay"};
        // Options may stand before or after a command. A word that is an option's value does not
        // get here, because the code below steps over it: "--removals list" names a file called
        // list.
        if (std::find(std::begin(COMMANDS), std::end(COMMANDS), option) != std::end(COMMANDS)) {
            // The same command given twice is refused as well.
            if (!settings.Command.empty()) {
                error = "one command at a time: " + settings.Command + " and " + option;
                return false;
            }
            settings.Command = option;
            if (option == "remove-name" || option == "backup" || option == "restore") {
                // The count is tested first so that argv is not read past its end; an empty
                // operand counts as missing. The next argument is taken as it stands, even with a
                // dash in front: "remove-name --yes" reads --yes as the name and confirms nothing.
                if (at + 1 >= argc || argv[at + 1][0] == '\0') {
                    error = option + (option == "remove-name" ? " wants the name, exactly as listed"
                                                              : " wants the backup's file");
                    return false;
                }
                (option == "remove-name" ? settings.Name : settings.File) = argv[++at];
            } else if (option != "list") {
                // The commands left here (hide, unhide, remove, replay) take an entry's number
                // from 1 up. ReadInteger writes straight into settings.Id, so "hide 0" puts 0
                // there before it is refused.
                if (at + 1 >= argc || !ReadInteger(argv[at + 1], 1, INT64_MAX, settings.Id)) {
                    error = option + " wants the entry's number (see list)";
                    return false;
                }
                // Steps over the number, which the test above read without moving on.
                ++at;
            }
            continue;
        }
        // An option that takes a value has to stand both here and in the chain below. Missing
        // here, it is refused as unknown; missing there, it falls into the last branch, where its
        // value is checked as a number and then stored nowhere.
        static const std::string OPTIONS[] = {"--listen",
                                              "--database",
                                              "--threads",
                                              "--max-connections",
                                              "--rate-limit",
                                              "--trusted-proxy",
                                              "--request-timeout",
                                              "--web-game",
                                              "--header-timeout",
                                              "--max-connections-per-address",
                                              "--page-rate-limit",
                                              "--database-timeout",
                                              "--log",
                                              "--removals",
                                              "--admin-listen",
                                              "--replay-worker",
                                              "--replay-data",
                                              "--replay-workers"};
        if (std::find(std::begin(OPTIONS), std::end(OPTIONS), option) == std::end(OPTIONS)) {
            // A URL given without --database before it must not show its password either.
            error = "unknown argument '" + MaskedUrl(option) + "' (see --help)";
            return false;
        }
        if (at + 1 >= argc) {
            error = option + " wants a value (see --help)";
            return false;
        }
        // Taken whatever it looks like: in "--log --fixed-reply" the second word is the value of
        // --log and is refused as such, and the flag is not set. An empty value gets this far too,
        // and each branch deals with it.
        const std::string value = argv[++at];
        int64_t number = 0;
        if (option == "--listen") {
            if (!ReadListen(option, value, false, settings.Address, settings.Port, error))
                return false;
        } else if (option == "--admin-listen") {
            if (!ReadListen(option, value, true, settings.AdminAddress, settings.AdminPort, error))
                return false;
        } else if (option == "--database") {
            // An empty value arises easily, for instance from a quoted shell variable that is not
            // set. It is refused here rather than stored as if it were a name; the file, folder
            // and program options below do the same.
            if (value.empty()) {
                error = "--database wants a file or a postgresql:// URL";
                return false;
            }
            settings.Database = value;
        } else if (option == "--removals") {
            if (value.empty()) {
                error = "--removals wants the file that records removed entries";
                return false;
            }
            settings.Removals = value;
        } else if (option == "--web-game") {
            if (value.empty()) {
                error = "--web-game wants the folder of the game's web build";
                return false;
            }
            settings.WebGame = value;
        } else if (option == "--replay-worker") {
            if (value.empty()) {
                error = "--replay-worker wants the replay worker's program";
                return false;
            }
            settings.ReplayWorker = value;
        } else if (option == "--replay-data") {
            if (value.empty()) {
                error = "--replay-data wants the folder with the game's grafiken/";
                return false;
            }
            settings.ReplayData = value;
        } else if (option == "--log") {
            if (value != "all" && value != "refusals") {
                error = "--log wants all or refusals, not '" + value + "'";
                return false;
            }
            // Assigned rather than only switched on, so a later "--log all" takes back an earlier
            // "--log refusals".
            settings.LogRefusalsOnly = value == "refusals";
        } else if (option == "--trusted-proxy") {
            // Brackets are stripped only in ReadListen, so an IPv6 proxy is written ::1 here, not
            // [::1].
            if (!IsAddress(value)) {
                error = "--trusted-proxy wants a numeric address, not '" + value + "'";
                return false;
            }
            settings.TrustedProxy = value;
        } else {
            const bool seconds = option == "--request-timeout" || option == "--header-timeout";
            // The bounds also keep the casts to int below within range. Timeouts are multiplied by
            // 1000, so 3600 seconds become 3600000 and 600 become 600000; a bound above 2147483
            // seconds would overflow a 32-bit int.
            const int64_t high = option == "--threads"            ? 256
                                 : option == "--replay-workers"   ? 64
                                 : option == "--database-timeout" ? 600
                                 : seconds                        ? 3600
                                                                  : 1000000;
            // The lowest value is 1 for all of these, so 0 cannot be used to switch a limit or a
            // timeout off.
            if (!ReadInteger(value, 1, high, number)) {
                error = option + " wants a whole number from 1 to " + std::to_string(high) +
                        ", not '" + value + "'";
                return false;
            }
            if (option == "--threads") settings.Threads = int(number);
            if (option == "--max-connections") settings.MaxConnections = int(number);
            if (option == "--rate-limit") settings.RateLimit = int(number);
            if (option == "--page-rate-limit") settings.PageRateLimit = int(number);
            // Timeouts are given in seconds and kept in milliseconds: 10 is stored as 10000.
            if (option == "--request-timeout") settings.RequestMillis = int(number * 1000);
            if (option == "--header-timeout") settings.HeaderMillis = int(number * 1000);
            if (option == "--max-connections-per-address") settings.MaxPerAddress = int(number);
            if (option == "--database-timeout") settings.DatabaseMillis = int(number * 1000);
            if (option == "--replay-workers") settings.ReplayWorkers = int(number);
        }
    }
    // Tested only now because --yes may come before its command. Without a command it is refused
    // too.
    if (settings.Confirmed && settings.Command != "remove-name") {
        error = "--yes goes with remove-name only";
        return false;
    }
    if (!settings.AdminAddress.empty() && settings.AdminAddress == settings.Address &&
        settings.AdminPort == settings.Port && settings.Port != 0) {
        error = "--admin-listen wants an address of its own, not the --listen one (to serve "
                "the admin paths there too: --admin-on-public-port)";
        return false;
    }
    return true;
}
