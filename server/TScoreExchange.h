#pragma once
// The game's POST: judge the entries, store the new ones, answer with the best ten. Every
// answer carries the table, a refusal too: the game ignores the status line, so the player
// sees the table whatever the status says.
#include <cstdint>

#include "server/TRateLimit.h"
#include "server/TScoreStore.h"
#include "server/TWebAnswer.h"

class TScoreExchange {
  public:
    TScoreExchange(TScoreStore& store, TRateLimit& rateLimit) : Store(store), Limit(rateLimit) {}

    // `nowSeconds`: the calendar clock, for the entries' times; `nowMillis`: a steady clock,
    // for the rate limit.
    TWebAnswer Answer(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis);

  private:
    // The table's body, for any status.
    std::string Table(TWebAnswer& answer);

    TScoreStore& Store;
    TRateLimit& Limit;
};
