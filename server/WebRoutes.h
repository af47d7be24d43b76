#pragma once
// Which handler answers a request: the game's POST, the pages, or a refusal (404 for an
// unknown path, 405 for a method a path does not take).
#include <cstdint>
#include <string>

#include "server/TScoreExchange.h"
#include "server/TScoreStore.h"
#include "server/TWebAnswer.h"

// Where the game posts its list.
extern const std::string GAME_PATH; // "/xmq/highscore.php"

TWebAnswer Route(const TWebRequest& request, TScoreExchange& exchange, TScoreStore& store,
                 int64_t nowSeconds, int64_t nowMillis);

// Every GET comes here: the table page at "/" and the files it loads; 404 for anything else.
TWebAnswer AnswerGet(const std::string& path, TScoreStore& store, int64_t nowSeconds);
