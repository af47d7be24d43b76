/*
 * Carries out one operator command on an already opened store: listing the entries, replaying one,
 * or switching its hidden mark. Failures of the store and unknown ids go to `errors` with status
 * 1. A replay goes through a queue with a single worker, and the calling thread blocks until the
 * answer arrives.
 */
#include "server/Moderation.h"

#include "server/EntryText.h"
#include <chrono>
#include <future>

#include "server/exchange/TRecordingExchange.h"
#include "server/replay/TReplayQueue.h"

namespace {

// Plays entry `settings.Id`'s stored recording again on one worker and says what it reached,
// beside what the entry says.
int ReplayEntry(const TServerSettings& settings, TScoreStore& store, std::ostream& out,
                std::ostream& errors) {
    std::vector<TStoredEntry> rows;
    std::string recording;
    bool found = false;
    // False from either call means the store failed; an entry without a recording is reported
    // through `found` instead.
    if (!store.All(rows) || !store.RecordingOf(settings.Id, recording, found)) {
        errors << "glitzerpost-server: " << store.LastError() << "\n";
        return 1;
    }
    const TStoredEntry* entry = nullptr;
    for (const TStoredEntry& row : rows)
        if (row.Id == settings.Id) entry = &row;
    if (!entry) {
        errors << "glitzerpost-server: there is no entry " << settings.Id << "\n";
        return 1;
    }
    if (!found) {
        errors << "glitzerpost-server: entry " << settings.Id << " has no recording\n";
        return 1;
    }
    // Declared before the queue and so destroyed after it, since the queue's callback refers to
    // it.
    std::promise<TReplayAnswer> promise;
    // An operator waits longer than a player: the queue's own deadlines, one replay. The
    // answer is waited for before the queue ends (which refuses what still waits).
    TReplayQueue queue(settings.ReplayWorker, settings.ReplayData, 1, settings.ReplayMillis * 10,
                       settings.ReplayMillis * 10);
    // The callback may run only once for a request, as a second set_value on the same promise
    // throws.
    queue.Replay(recording, [&](const TReplayAnswer& answer) { promise.set_value(answer); });
    const TReplayAnswer answer = promise.get_future().get();
    if (!answer.Ok) {
        out << "entry " << settings.Id << " (" << entry->Score
            << " points): the replay refused it: " << answer.Refusal << "\n";
        return 1;
    }
    // An empty verdict means that the replay and the entry agree; otherwise it holds the reason,
    // and the command ends with status 1 although the replay itself succeeded.
    const std::string why = TRecordingExchange::Verdict(*entry, answer);
    out << "entry " << settings.Id << " replayed to " << answer.Score << " points (the entry says "
        << entry->Score << ")" << (why.empty() ? ", borne out" : ": " + why) << "\n";
    return why.empty() ? 0 : 1;
}

} // namespace

int RunModeration(const TServerSettings& settings, TScoreStore& store, std::ostream& out,
                  std::ostream& errors) {
    if (settings.Command == "list") {
        std::vector<TStoredEntry> rows;
        if (!store.All(rows)) {
            errors << "glitzerpost-server: " << store.LastError() << "\n";
            return 1;
        }
        out << ENTRY_HEADING;
        for (const TStoredEntry& row : rows) out << EntryLine(row);
        return 0;
    }
    if (settings.Command == "replay") return ReplayEntry(settings, store, out, errors);
    // Every command that is not "list", "replay" or "hide" shows the entry again, so the command
    // must be checked before it gets here.
    const bool hide = settings.Command == "hide";
    bool found = false;
    if (!store.SetHidden(settings.Id, hide, found)) {
        errors << "glitzerpost-server: " << store.LastError() << "\n";
        return 1;
    }
    if (!found) {
        errors << "glitzerpost-server: there is no entry " << settings.Id << "\n";
        return 1;
    }
    out << "entry " << settings.Id << (hide ? " hidden" : " shown again") << "\n";
    return 0;
}
