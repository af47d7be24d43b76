#pragma once
// What the sessions of one io thread share: its io context, and the state all threads share
// (settings, rate limits, connection counts, the kept tables, the writer, the browser game's
// files). No io thread has a database connection: the tables are kept in memory, the writer
// has its own.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "server/exchange/RefusalReasons.h"
#include "server/exchange/TRateLimit.h"
#include "server/exchange/TRecordingExchange.h"
#include "server/exchange/TScoreExchange.h"
#include "server/exchange/TTableKeeper.h"
#include "server/listener/TAddressCounts.h"
#include "server/listener/TRequestLog.h"
#include "server/metrics/TServerMetrics.h"
#include "server/replay/TReplayQueue.h"
#include "server/routes/AdminRoutes.h"
#include "server/settings/TServerSettings.h"
#include "server/store/TScoreStore.h"
#include "server/webgame/TGameFiles.h"

struct TServerShared {
    explicit TServerShared(const TServerSettings& settings)
        : Settings(settings), Limit(settings.RateLimit), RecordingLimit(settings.RateLimit),
          PageLimit(settings.PageRateLimit),
          Game(settings.WebGame.empty() ? nullptr
                                        : std::make_unique<TGameFiles>(settings.WebGame)) {}
    const TServerSettings Settings;
    TRateLimit Limit;                       // the game's submissions per address
    TRateLimit RecordingLimit;              // the game's recordings requests likewise
    TRateLimit PageLimit;                   // every other request per address
    const std::unique_ptr<TGameFiles> Game; // null when no browser game is served
    std::atomic<int> Open{0};               // sessions that read a request
    std::atomic<int> Turned{0};             // sessions that only say 503
    std::atomic<int> AdminOpen{0};          // sessions of the admin address
    std::atomic<uint64_t> Written{0};       // replies written whole
    TRequestLog Log{Settings.LogRefusalsOnly};
    TAddressCounts Addresses; // the open sessions' clients, counted per address
    // Why the tables may be out of date or entries not stored just now; "" when all is well.
    std::function<std::string()> StoreTrouble;
    TServerMetrics Metrics{EntryRefusalLabels(), SubmissionRefusalLabels()};
    TAdminSite Admin; // what the admin paths answer
};

class TEntryWriter;
class THttpConnection;
class THttpSession;

struct THttpWorker {
    THttpWorker(TServerShared& shared, TTableKeeper& tables, TEntryWriter& writer,
                TReplayQueue& replays)
        : Shared(shared), Tables(tables), Exchange(tables, shared.Limit, &shared.Metrics),
          Recordings(shared.RecordingLimit), Writer(writer), Replays(replays) {}
    // One thread runs this context; one hint that keeps it from locking.
    boost::asio::io_context Io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> Work{
        Io.get_executor()};
    TServerShared& Shared;
    TTableKeeper& Tables; // shared by all threads
    TScoreExchange Exchange;
    TRecordingExchange Recordings;
    TEntryWriter& Writer;  // shared by all threads: the game's new entries are written there
    TReplayQueue& Replays; // shared by all threads: the recordings are replayed there
    // Sessions waiting for the rest of their request on this thread: when the server stops,
    // those whose client has sent nothing yet are closed instead of holding the stop until
    // their deadline (a browser opens spare connections it may never use).
    std::mutex WaitingLock;
    std::unordered_set<THttpSession*> Waiting;
    // Sessions writing a large file (under WaitingLock too): a stop gives them a few seconds
    // more, not the minutes a slow client could take.
    std::unordered_set<THttpConnection*> Sending;

    // Enters `session` among `sessions` (Waiting or Sending) or takes it out.
    template <typename TSession>
    void Mark(std::unordered_set<TSession*>& sessions, TSession* session, bool in) {
        std::lock_guard lock(WaitingLock);
        if (in) {
            sessions.insert(session);
        } else {
            sessions.erase(session);
        }
    }
    // Those of `sessions` still alive: one whose last owner is letting it go just now needs
    // nothing more.
    template <typename TSession>
    std::vector<std::shared_ptr<TSession>> Alive(const std::unordered_set<TSession*>& sessions) {
        std::vector<std::shared_ptr<TSession>> alive;
        std::lock_guard lock(WaitingLock);
        for (TSession* session : sessions) {
            if (auto held = session->weak_from_this().lock())
                alive.push_back(std::static_pointer_cast<TSession>(std::move(held)));
        }
        return alive;
    }
};
