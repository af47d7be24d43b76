#pragma once
// What one server counts while it serves, for GET /metrics on the admin address. The io
// threads, the writer and the table keeper count into it with atomics alone (no lock on the
// way of a request); Render adds what is read at the moment of the scrape (open connections,
// the writer's queue, the database's size) and writes the whole text.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/metrics/TCounter.h"
#include "server/metrics/TCounterSet.h"
#include "server/metrics/THistogram.h"

// Who answered a request, as the metrics tell requests apart.
enum class TRoute { Game, Page, Asset, WebGame, Admin, Other, None };

// What a scrape reads from the server at that moment.
struct TServerGauges {
    int OpenConnections = 0;
    int TurnedAwayConnections = 0; // being told 503
    int64_t WriterWaiting = 0;     // submissions queued or being written
    int64_t DatabaseBytes = -1;    // as last measured; -1 when not known
    double GameTableAgeSeconds = 0;
    bool Ready = true;
};

class TServerMetrics {
  public:
    // The values of the `reason` labels: why an entry is refused by the rules, and why a
    // whole submission is.
    TServerMetrics(std::vector<std::string> entryRefusals,
                   std::vector<std::string> submissionRefusals);

    // A request that ended: `status` 0 for one that ended without a reply.
    void Request(TRoute route, int status);
    uint64_t Requests(TRoute route, int status) const;

    // The game's exchange from its first byte to its reply written, in microseconds.
    THistogram ExchangeMicros{{500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000, 500000,
                               1000000, 1500000, 2000000, 5000000},
                              1e6};
    TCounter EntriesReceived; // in well-formed submissions, before the rules
    TCounter EntriesStored;   // new to the database, committed by this server
    TCounterSet EntriesRefused;
    TCounterSet SubmissionsRefused;
    TCounterSet StoreErrors{"call", {"write", "read"}};
    TCounter WriteRetries; // writes tried again after one failed
    // Submissions per write of the writer: one commit for all of them.
    THistogram WriteBatch{{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}};
    // Entries the writer knew stored and kept from the database, and those it handed on.
    TCounter KnownHits;
    TCounter KnownMisses;
    TCounter TurnedAway; // connections over a limit
    // One of the kept tables read anew ("game", "page", "after_write"): every reply is
    // answered from them, never from the database. A failed read counts among the store's
    // errors.
    void TableRead(const char* table, bool ok);

    std::string Render(const TServerGauges& gauges) const;

  private:
    static constexpr std::array<int, 14> STATUSES = {200, 301, 304, 400, 404, 405, 408,
                                                     413, 429, 431, 500, 503, 0,   -1};
    static constexpr size_t ROUTES = size_t(TRoute::None) + 1;
    static size_t StatusIndex(int status);
    TCounterSet TableReads{"table", {"game", "page", "after_write"}};
    std::array<TCounter, ROUTES * STATUSES.size()> RequestCounts;
};
