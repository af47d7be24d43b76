#pragma once
// Which handler answers a request: the pages, the game's files for the browser, or a refusal
// (404 for an unknown path, 405 for a method a path does not take). The game's POST is the
// session's own (it waits for the writer). Nothing here reads the database: the page shows
// the kept tables.
#include <cstdint>
#include <functional>
#include <string>

#include "server/exchange/TTableKeeper.h"
#include "server/request/TWebAnswer.h"
#include "server/webgame/TGameFiles.h"

// Where the game posts its list.
extern const std::string GAME_PATH; // "/xmq/highscore.php"

// What the page shows: the kept tables, and why they may be out of date ("" when they are
// not), asked only when the page is made.
struct TPageSource {
    const TTableKeeper& Tables;
    std::function<std::string()> Trouble;
};

// `game` is the browser game's folder, null when the server serves none.
TWebAnswer Route(const TWebRequest& request, const TPageSource& page, TGameFiles* game,
                 int64_t nowSeconds);

// Every GET and HEAD of a page comes here: the table page at "/" (with a link to the game
// when `linkGame`) and the files it loads; 404 for anything else.
TWebAnswer AnswerGet(const std::string& path, const TPageSource& page, bool linkGame,
                     int64_t nowSeconds);
