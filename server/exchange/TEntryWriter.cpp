#include "server/exchange/TEntryWriter.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "server/exchange/TGameReply.h"
#include "server/log/ServerLog.h"

TEntryWriter::TEntryWriter(std::unique_ptr<TScoreStore> connection, TTableKeeper* tables,
                           TServerMetrics* metrics)
    : Connection(std::move(connection)), Tables(tables), Metrics(metrics),
      Thread([this] { Run(); }) {}

TEntryWriter::~TEntryWriter() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    Waiting.notify_one();
    Thread.join();
}

void TEntryWriter::Submit(const std::vector<TStoredEntry>& entries, TDone done) {
    std::vector<TStoredEntry> unknown;
    // A replayed entry may be known stored without its replay (the list came first): its
    // mark and recording always go to the store. One per finished game, so it costs little.
    for (const TStoredEntry& entry : entries)
        if (entry.Replayed || !Known.Knows(entry)) unknown.push_back(entry);
    if (Metrics) {
        Metrics->KnownHits.Add(entries.size() - unknown.size());
        Metrics->KnownMisses.Add(unknown.size());
    }
    if (unknown.empty()) {
        done(true, 0, "");
        return;
    }
    {
        std::unique_lock<std::mutex> hold(Lock);
        if (Held >= MAX_WAITING) {
            hold.unlock();
            done(false, 0, "too many submissions wait for the database");
            return;
        }
        ++Held;
        Queue.push_back({std::move(unknown), std::move(done)});
    }
    Waiting.notify_one();
}

size_t TEntryWriter::Queued() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Held;
}

std::string TEntryWriter::Trouble() const {
    const std::lock_guard<std::mutex> hold(Lock);
    if (!Failure.empty() || !Writing) return Failure;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - WritingSince);
    if (waited.count() > SLOW_AFTER_MILLIS)
        return "a write has waited " + std::to_string(waited.count() / 1000) +
               " s for the database";
    return "";
}

void TEntryWriter::SetTrouble(const std::string& trouble) {
    std::string was;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        was = Failure;
        Failure = trouble;
    }
    // Said once when writes start to fail and once when they work again, not at every try.
    if (was.empty() && !trouble.empty())
        LogLine("entries cannot be stored now, trying again: " + trouble);
    if (!was.empty() && trouble.empty()) LogLine("entries are stored again");
}

void TEntryWriter::Run() {
    std::vector<TJob> jobs;
    int pause = RETRY_FIRST_MILLIS;
    for (;;) {
        bool ending = false;
        // Jobs still held are those of a failed write.
        const bool retry = !jobs.empty();
        {
            std::unique_lock<std::mutex> hold(Lock);
            if (jobs.empty()) {
                Waiting.wait(hold, [this] { return Ending || !Queue.empty(); });
                // A store that writes fuller batches better waits a moment for more, unless
                // enough are there already.
                const int gather = Connection->GatherMillis();
                if (gather > 0) {
                    Waiting.wait_for(hold, std::chrono::milliseconds(gather),
                                     [this] { return Ending || Queue.size() >= GATHER_ENOUGH; });
                }
            } else {
                // Failing: the next try after a pause, with whatever came meanwhile.
                Waiting.wait_for(hold, std::chrono::milliseconds(pause), [this] { return Ending; });
            }
            ending = Ending;
            for (TJob& job : Queue) jobs.push_back(std::move(job));
            Queue.clear();
        }
        if (jobs.empty()) return; // ending, and nothing left to write
        if (Metrics && retry) Metrics->WriteRetries.Add();
        Write(jobs);
        if (jobs.empty()) {
            pause = RETRY_FIRST_MILLIS;
            continue;
        }
        pause = std::min(pause * 2, RETRY_LONGEST_MILLIS);
        if (!ending) continue;
        // The server stops and the database still fails: nothing more can be done for these.
        const std::string why = Trouble();
        for (TJob& job : jobs) job.Done(false, 0, why);
        const std::lock_guard<std::mutex> hold(Lock);
        Held -= jobs.size();
        return;
    }
}

void TEntryWriter::Write(std::vector<TJob>& jobs) {
    std::vector<std::vector<TStoredEntry>> lists;
    lists.reserve(jobs.size());
    for (const TJob& job : jobs) lists.push_back(job.Entries);
    std::vector<int> stored;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Writing = true;
        WritingSince = std::chrono::steady_clock::now();
    }
    const bool allStored = Connection->StoreLists(lists, stored);
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Writing = false;
    }
    SetTrouble(allStored ? "" : Connection->LastError());
    if (Metrics) {
        Metrics->WriteBatch.Observe(int64_t(lists.size()));
        if (!allStored) Metrics->StoreErrors.Add("write");
        for (const int count : stored)
            if (count > 0) Metrics->EntriesStored.Add(uint64_t(count));
    }
    // Every entry new to this server counts, also one the database had already: another
    // server may have stored it a moment ago, after this server last read its table.
    std::vector<TStoredEntry> fresh;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (stored[i] >= 0) fresh.insert(fresh.end(), lists[i].begin(), lists[i].end());
    }
    // Before anyone hears of the write: each player's next table has the entry.
    Learn(fresh);
    std::vector<TJob> failed;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (stored[i] < 0) {
            failed.push_back(std::move(jobs[i]));
            continue;
        }
        jobs[i].Done(true, stored[i], "");
    }
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Held -= jobs.size() - failed.size();
    }
    jobs = std::move(failed);
}

void TEntryWriter::Learn(const std::vector<TStoredEntry>& stored) {
    if (stored.empty()) return;
    // Known only once the game's table holds them: a list answered as known gets the kept
    // table at once, and must find its entries there.
    const auto know = [&] {
        for (const TStoredEntry& entry : stored) Known.Add(entry);
    };
    if (!Tables) return know();
    Tables->PageChanged();
    const bool couldEnter = std::any_of(stored.begin(), stored.end(), [this](const auto& entry) {
        return Tables->CouldEnter(entry.Score);
    });
    if (!couldEnter) return know();
    std::vector<TStoredEntry> rows;
    const bool read = Connection->Best(GAME_REPLY_ROWS, std::numeric_limits<int64_t>::min(),
                                       std::numeric_limits<int64_t>::max(), rows);
    Tables->Stored(read, rows, read ? "" : Connection->LastError());
    know();
}
