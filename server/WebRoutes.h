#pragma once
// Which handler answers a request: the game's POST, the pages, the game's files for the
// browser, or a refusal (404 for an unknown path, 405 for a method a path does not take).
#include <cstdint>
#include <string>

#include "server/TGameFiles.h"
#include "server/TScoreExchange.h"
#include "server/TScoreStore.h"
#include "server/TWebAnswer.h"

// Where the game posts its list.
extern const std::string GAME_PATH; // "/xmq/highscore.php"

// `game` is the browser game's folder, null when the server serves none.
TWebAnswer Route(const TWebRequest& request, TScoreExchange& exchange, TScoreStore& store,
                 TGameFiles* game, int64_t nowSeconds, int64_t nowMillis);

// Every GET and HEAD of a page comes here: the table page at "/" (with a link to the game
// when `linkGame`) and the files it loads; 404 for anything else.
TWebAnswer AnswerGet(const std::string& path, TScoreStore& store, bool linkGame,
                     int64_t nowSeconds);
