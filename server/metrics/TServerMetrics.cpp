/*
 * Counts requests in a table of route by status, next to the public counters that other code adds
 * to directly, and renders everything as one metrics text. Counting touches atomics alone. Render
 * reads them one after another while counting may go on, so its families need not all show the
 * same instant; the gauges come from the caller.
 */
#include "server/metrics/TServerMetrics.h"

namespace {

// In the order of TRoute, whose value is the index here. A new route needs its name at the same
// place, and None must stay the last, because ROUTES is worked out from it.
const char* const ROUTE_NAMES[] = {"game", "page", "asset", "webgame", "admin", "other", "none"};

// Names the two special entries that end STATUSES: 0 is a request without a reply, -1 stands for a
// status not listed.
std::string StatusName(int status) {
    if (status == 0) return "none";
    if (status < 0) return "other";
    return std::to_string(status);
}

} // namespace

TServerMetrics::TServerMetrics(std::vector<std::string> entryRefusals,
                               std::vector<std::string> submissionRefusals)
    : EntriesRefused("reason", std::move(entryRefusals)),
      SubmissionsRefused("reason", std::move(submissionRefusals)) {}

// The search leaves out the last entry, which is the fallback: 404 gives 4, 0 gives 12, and 302
// gives 13.
size_t TServerMetrics::StatusIndex(int status) {
    for (size_t at = 0; at + 1 < STATUSES.size(); ++at)
        if (STATUSES[at] == status) return at;
    return STATUSES.size() - 1; // a status not listed: "other"
}

// The table is flat, with 14 statuses to a route: Asset (2) with 404 (index 4) is counter 2 * 14 +
// 4 = 32.
void TServerMetrics::Request(TRoute route, int status) {
    RequestCounts[size_t(route) * STATUSES.size() + StatusIndex(status)].Add();
}

// Statuses not listed share a counter, so asking for 302 also returns what was counted for 418 on
// that route.
uint64_t TServerMetrics::Requests(TRoute route, int status) const {
    return RequestCounts[size_t(route) * STATUSES.size() + StatusIndex(status)].Value();
}

// Successes are counted by table, failures together under "read", so the metrics do not tell which
// table failed.
void TServerMetrics::TableRead(const char* table, bool ok) {
    if (ok) {
        TableReads.Add(table);
    } else {
        StoreErrors.Add("read");
    }
}

std::string TServerMetrics::Render(const TServerGauges& gauges) const {
    TMetricsText text;
    text.Family("glitzerpost_requests_total",
                "Requests answered, by who answered them and the status (none: ended without a "
                "reply).",
                "counter");
    for (size_t route = 0; route < ROUTES; ++route) {
        for (size_t status = 0; status < STATUSES.size(); ++status) {
            // Read once, so that the number tested and the number written are the same even if a
            // request ends in between.
            const uint64_t count = RequestCounts[route * STATUSES.size() + status].Value();
            // Only what happened: a series for every pair would be a hundred lines of zeros.
            if (count == 0) continue;
            // The labels hold views, so this string has to live until Sample has copied it into
            // the text.
            const std::string name = StatusName(STATUSES[status]);
            text.Sample("glitzerpost_requests_total",
                        {{"route", ROUTE_NAMES[route]}, {"status", name}}, count);
        }
    }
    // Observed in microseconds and shown in seconds: the bound 2500 becomes the bucket "0.0025".
    ExchangeMicros.Write(text, "glitzerpost_exchange_duration_seconds",
                         "The game's exchange, from its connection to its reply written.");
    text.Single("glitzerpost_entries_received_total",
                "Entries in well-formed submissions of the game, before the rules.", "counter",
                EntriesReceived.Value());
    text.Single("glitzerpost_entries_stored_total",
                "Entries new to the database, committed by this server.", "counter",
                EntriesStored.Value());
    EntriesRefused.Write(text, "glitzerpost_entries_refused_total",
                         "Entries refused by the rules, by the first rule each failed.");
    SubmissionsRefused.Write(text, "glitzerpost_submissions_refused_total",
                             "Whole submissions of the game refused or not acknowledged.");
    StoreErrors.Write(text, "glitzerpost_store_errors_total",
                      "Calls of the database that failed: the writer's writes, the table reads.");
    text.Single("glitzerpost_store_write_retries_total",
                "Writes tried again after a failed one (the entries wait meanwhile).", "counter",
                WriteRetries.Value());
    WriteBatch.Write(text, "glitzerpost_writer_batch_submissions",
                     "Submissions written together in one write of the writer.");
    // The conversion picks the integer overload of Sample; a signed value would fit both equally
    // well.
    text.Single("glitzerpost_writer_waiting_submissions",
                "Submissions waiting for the writer or being written.", "gauge",
                uint64_t(gauges.WriterWaiting));
    text.Single("glitzerpost_known_entries_hits_total",
                "Entries the writer knew stored, never handed to the database.", "counter",
                KnownHits.Value());
    text.Single("glitzerpost_known_entries_misses_total",
                "Entries the writer did not know and handed to the database.", "counter",
                KnownMisses.Value());
    text.Single("glitzerpost_open_connections", "Connections being read or answered.", "gauge",
                uint64_t(gauges.OpenConnections));
    // This gauge falls again as those connections end; the counter after it keeps those that came
    // and went between two scrapes.
    text.Single("glitzerpost_turned_away_connections", "Connections over a limit, being told 503.",
                "gauge", uint64_t(gauges.TurnedAwayConnections));
    text.Single("glitzerpost_connections_turned_away_total",
                "Connections over --max-connections or the limit of their address.", "counter",
                TurnedAway.Value());
    TableReads.Write(text, "glitzerpost_table_reads_total",
                     "The kept tables read anew from the database: the game's, the page's, the "
                     "game's by the writer after a write.");
    text.Single("glitzerpost_game_table_age_seconds",
                "Since the game's table was last read from the database.", "gauge",
                gauges.GameTableAgeSeconds);
    // An unknown size (-1) leaves the family out, as the conversion to unsigned would show it as
    // an enormous number. A size of 0 is still written.
    if (gauges.DatabaseBytes >= 0) {
        text.Single("glitzerpost_database_bytes", "The database's size, as last measured.", "gauge",
                    uint64_t(gauges.DatabaseBytes));
    }
    text.Single("glitzerpost_ready", "1 while the store answers in time (GET /readyz).", "gauge",
                uint64_t(gauges.Ready ? 1 : 0));
    return text.Text();
}
