#pragma once
// Writes the new entries of the games' submissions on a thread of its own, with a database
// connection of its own, the new entries of every submission waiting at that moment in one
// transaction. The io threads hand their submissions over and serve other clients until the
// write is done, instead of waiting for the write lock and the disk themselves; and one
// commit for many submissions costs the database little more than one for each.
//
// Entries the server's memory knows stored are not handed to the database at all: a
// submission with nothing new is done at once, on the caller's thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/TCachedStore.h"
#include "server/TScoreStore.h"

class TEntryWriter {
  public:
    // Called once per submission, on the writer's thread (or the caller's, for a submission
    // with nothing new): whether the entries are stored, how many of them were new, and
    // what went wrong when they are not.
    using TDone = std::function<void(bool ok, int stored, const std::string& error)>;

    TEntryWriter(std::unique_ptr<TScoreStore> connection, TStoreMemory& memory);
    // Writes what is still waiting, then ends the thread.
    ~TEntryWriter();
    TEntryWriter(const TEntryWriter&) = delete;
    TEntryWriter& operator=(const TEntryWriter&) = delete;

    void Submit(const std::vector<TStoredEntry>& entries, TDone done);

  private:
    struct TJob {
        std::vector<TStoredEntry> Entries;
        TDone Done;
    };
    void Run();
    void Write(std::vector<TJob>& jobs);

    std::unique_ptr<TScoreStore> Connection;
    TStoreMemory& Memory;
    std::mutex Lock;
    std::condition_variable Waiting;
    std::vector<TJob> Queue;
    bool Ending = false;
    std::thread Thread;
};
