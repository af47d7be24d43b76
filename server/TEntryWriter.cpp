#include "server/TEntryWriter.h"

TEntryWriter::TEntryWriter(std::unique_ptr<TScoreStore> connection, TStoreMemory& memory)
    : Connection(std::move(connection)), Memory(memory), Thread([this] { Run(); }) {}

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
    for (const TStoredEntry& entry : entries)
        if (!Memory.Known.Knows(entry)) unknown.push_back(entry);
    if (unknown.empty()) {
        done(true, 0, "");
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Queue.push_back({std::move(unknown), std::move(done)});
    }
    Waiting.notify_one();
}

void TEntryWriter::Run() {
    std::vector<TJob> jobs;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(Lock);
            Waiting.wait(hold, [this] { return Ending || !Queue.empty(); });
            if (Queue.empty()) return; // ending, and nothing left to write
            jobs.swap(Queue);
        }
        Write(jobs);
        jobs.clear();
    }
}

void TEntryWriter::Write(std::vector<TJob>& jobs) {
    std::vector<std::vector<TStoredEntry>> lists;
    lists.reserve(jobs.size());
    for (TJob& job : jobs) lists.push_back(std::move(job.Entries));
    std::vector<int> stored;
    const bool allStored = Connection->StoreLists(lists, stored);
    const std::string error = allStored ? "" : Connection->LastError();
    // Every entry new to this server counts, also one the database had already: another
    // server may have stored it a moment ago, after this server last read its table.
    std::vector<TStoredEntry> fresh;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (stored[i] < 0) continue;
        fresh.insert(fresh.end(), lists[i].begin(), lists[i].end());
        for (const TStoredEntry& entry : lists[i]) Memory.Known.Add(entry);
    }
    // Before anyone hears of the write: each player's next table has the entry.
    Memory.Table.Stored(fresh);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const bool ok = stored[i] >= 0;
        jobs[i].Done(ok, ok ? stored[i] : 0, ok ? "" : error);
    }
}
