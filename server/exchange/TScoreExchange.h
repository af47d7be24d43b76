#pragma once
// The game's POST: judge the entries, have the new ones stored, answer with the best ten.
// Every answer carries the table, a refusal too: the game ignores the status line, so the
// player sees the table whatever the status says. The table is the kept one: answering never
// reads the database.
#include <cstdint>
#include <string>
#include <vector>

#include "server/exchange/TRateLimit.h"
#include "server/exchange/TTableKeeper.h"
#include "server/metrics/TServerMetrics.h"
#include "server/request/TWebAnswer.h"
#include "server/store/TScoreStore.h"

class TScoreExchange {
  public:
    // `metrics`, when given, counts the entries received and refused, and the submissions
    // refused.
    TScoreExchange(TTableKeeper& tables, TRateLimit& rateLimit, TServerMetrics* metrics = nullptr)
        : Tables(tables), Limit(rateLimit), Metrics(metrics) {}

    // Answers in two halves, the storing done elsewhere meanwhile. Judge does all but the
    // storing: true when the answer is whole already (a refusal), else `accepted` holds the
    // entries to store and Finish completes the answer once they are stored, or NotYet when
    // the database did not store them in the time a player waits. `nowSeconds`: the calendar
    // clock, for the entries' times; `nowMillis`: a steady clock, for the rate limit.
    bool Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
               TWebAnswer& answer, std::vector<TStoredEntry>& accepted);
    void Finish(TWebAnswer& answer, int storedCount);
    void NotYet(TWebAnswer& answer, const std::string& why);

    // The kept table as the game's reply body.
    std::string Table() const { return Tables.GameBody(); }

  private:
    TTableKeeper& Tables;
    TRateLimit& Limit;
    TServerMetrics* const Metrics;
};
