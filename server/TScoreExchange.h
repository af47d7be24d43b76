#pragma once
// The game's POST: judge the entries, store the new ones, answer with the best ten. Every
// answer carries the table, a refusal too: the game ignores the status line, so the player
// sees the table whatever the status says.
#include <cstdint>
#include <string>
#include <vector>

#include "server/TRateLimit.h"
#include "server/TScoreStore.h"
#include "server/TWebAnswer.h"

class TScoreExchange {
  public:
    TScoreExchange(TScoreStore& store, TRateLimit& rateLimit) : Store(store), Limit(rateLimit) {}

    // `nowSeconds`: the calendar clock, for the entries' times; `nowMillis`: a steady clock,
    // for the rate limit.
    TWebAnswer Answer(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis);

    // Answer in two halves, for a server that stores on another thread. Judge does all but
    // the storing: true when the answer is whole already (a refusal), else `accepted` holds
    // the entries to store and Finish completes the answer once they are stored or failed.
    bool Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
               TWebAnswer& answer, std::vector<TStoredEntry>& accepted);
    void Finish(TWebAnswer& answer, bool stored, int storedCount, const std::string& error);

  private:
    // The table's body, for any status.
    std::string Table(TWebAnswer& answer);

    TScoreStore& Store;
    TRateLimit& Limit;
};
