#pragma once
// What every request gets, decided in one place: the game's POST goes to the exchange (it
// waits for the writer, which only the session can do without holding its thread), and
// everything else is answered here: the fixed table of --fixed-reply, the pages, the game's
// files for the browser, or a refusal (429 past the rate limit of everything but the game's
// POST, 404 for an unknown path, 405 for a method a path does not take). Nothing here reads
// the database: the page shows the kept tables.
#include <cstdint>
#include <functional>
#include <string>

#include "server/exchange/TRateLimit.h"
#include "server/exchange/TTableKeeper.h"
#include "server/request/TWebAnswer.h"
#include "server/routes/AdminRoutes.h"
#include "server/webgame/TGameFiles.h"

// Where the game posts its list.
extern const std::string GAME_PATH; // "/xmq/highscore.php"

// What the page shows: the kept tables, and why they may be out of date ("" when they are
// not), asked only when the page is made.
struct TPageSource {
    const TTableKeeper& Tables;
    std::function<std::string()> Trouble;
};

// What the router decides by.
struct TSite {
    TPageSource Page;
    TGameFiles* Game;      // the browser game's folder, null when the server serves none
    TRateLimit& PageLimit; // every request but the game's POST, per address
    bool FixedReply;       // --fixed-reply: the game's path answers one fixed table
    // The operator's paths: null when this port does not serve them (the public port
    // without --admin-on-public-port).
    const TAdminSite* Admin = nullptr;
    bool AdminPort = false; // the admin address: its paths and nothing else, no rate limit
};

// What a request gets: an answer to send, or, for the game's POST, the exchange's judging
// and the writer's storing (Answer is then empty).
struct TRouting {
    bool ToExchange = false;
    bool ToRecordings = false; // the game's recordings: replayed, then answered

    TWebAnswer Answer;
};

// `nowSeconds` is the calendar clock (the page's season), `nowMillis` a steady clock (the
// rate limit).
TRouting Route(const TWebRequest& request, const TSite& site, int64_t nowSeconds,
               int64_t nowMillis);

// Every GET and HEAD of a page comes here: the table page at "/" (with a link to the game
// when `linkGame`) and the files compiled into the server (the font, the favicon, ...); 404
// for anything else. Gzipped for a client whose Accept-Encoding takes it.
TWebAnswer AnswerGet(const TWebRequest& request, const TPageSource& page, bool linkGame,
                     int64_t nowSeconds);
