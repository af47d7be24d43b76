#pragma once
// Writes the new entries of the games' submissions on a thread of its own, with a database
// connection of its own, the new entries of every submission waiting at that moment in one
// transaction. The io threads hand their submissions over and serve other clients until the
// write is done, instead of waiting for the write lock and the disk themselves; and one
// commit for many submissions costs the database little more than one for each.
//
// A write that fails (the database locked, stopped, unreachable, read-only for a moment) is
// tried again, more slowly each time, until it succeeds: a submission is told "stored" only
// after its commit, and its entries are not lost because a player stopped waiting. What can
// wait is bounded; past it a submission is refused at once.
//
// Entries the writer knows stored (TKnownEntries: those it stored or found stored lately) are not
// handed to the database at all: a submission with nothing new is done at once, on the
// caller's thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/exchange/TKnownEntries.h"
#include "server/exchange/TTableKeeper.h"
#include "server/metrics/TServerMetrics.h"
#include "server/store/TScoreStore.h"

class TEntryWriter {
  public:
    // Called once per submission, on the writer's thread (or the caller's, for a submission
    // with nothing new or one refused): whether the entries are stored, how many of them
    // were new, and why they are not.
    using TDone = std::function<void(bool ok, int stored, const std::string& error)>;

    // Submissions that may wait for the database at once; some 10 entries each.
    static constexpr size_t MAX_WAITING = 4096;
    // The pause before a failed write is tried again: doubled after each failure up to the
    // longest.
    static constexpr int RETRY_FIRST_MILLIS = 100;
    static constexpr int RETRY_LONGEST_MILLIS = 2000;
    // A write that has waited longer than this for the database counts as trouble before it
    // fails.
    static constexpr int SLOW_AFTER_MILLIS = 3000;
    // The entries known stored: two generations of this many, some 150 bytes each, a few MB
    // in all.
    static constexpr size_t KNOWN_ENTRIES = 16384;
    // Submissions enough for one write: the writer waits for more no longer (see
    // TScoreStore::GatherMillis).
    static constexpr size_t GATHER_ENOUGH = 64;

    // `tables`, when given, learns the game's table after each write that could change it;
    // `metrics`, when given, counts the writes, their sizes, failures and retries, and the
    // entries stored and known.
    explicit TEntryWriter(std::unique_ptr<TScoreStore> connection, TTableKeeper* tables = nullptr,
                          TServerMetrics* metrics = nullptr);
    // Writes what is still waiting (one more try if the database is failing), then ends the
    // thread; what still cannot be written is failed.
    ~TEntryWriter();
    TEntryWriter(const TEntryWriter&) = delete;
    TEntryWriter& operator=(const TEntryWriter&) = delete;

    void Submit(const std::vector<TStoredEntry>& entries, TDone done);
    // "" while writes succeed; else why the last one failed, while it is being tried again.
    std::string Trouble() const;
    // Whether the entry is known stored: a submission of it alone is done at once.
    bool Knows(const TStoredEntry& entry) { return Known.Knows(entry); }
    // Submissions waiting for their write or being written.
    size_t Queued() const;

  private:
    struct TJob {
        std::vector<TStoredEntry> Entries;
        TDone Done;
    };
    void Run();
    // Writes the jobs; those written are told and removed, the failed ones stay.
    void Write(std::vector<TJob>& jobs);
    void Learn(const std::vector<TStoredEntry>& stored);
    void SetTrouble(const std::string& trouble);

    std::unique_ptr<TScoreStore> Connection;
    TTableKeeper* const Tables;
    TServerMetrics* const Metrics;
    TKnownEntries Known{KNOWN_ENTRIES};
    mutable std::mutex Lock;
    std::condition_variable Waiting;
    std::vector<TJob> Queue;
    size_t Held = 0; // submissions in the queue and in the writer's hands
    bool Ending = false;
    std::string Failure;
    bool Writing = false;
    std::chrono::steady_clock::time_point WritingSince;
    std::thread Thread;
};
