#pragma once
// Runs the store's upkeep (see TScoreStore::Upkeep) every few hundred milliseconds on a
// thread and connection of its own, so that no write waits for it. What the upkeep finds
// wrong with the database is kept for the status page and logged when it starts and ends.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/store/TScoreStore.h"

class TStoreUpkeep {
  public:
    TStoreUpkeep(std::unique_ptr<TScoreStore> connection, int everyMillis);
    // Runs the upkeep once more, then ends the thread.
    ~TStoreUpkeep();
    TStoreUpkeep(const TStoreUpkeep&) = delete;
    TStoreUpkeep& operator=(const TStoreUpkeep&) = delete;

    // The store's trouble as the last round found it (TScoreStore::Trouble); from any thread.
    std::string Trouble() const;

  private:
    void Run();
    void Note(const std::string& trouble);

    std::unique_ptr<TScoreStore> Connection;
    const int EveryMillis;
    std::mutex Lock;
    std::condition_variable Waiting;
    bool Ending = false;
    mutable std::mutex TroubleLock;
    std::string CurrentTrouble;
    std::thread Thread;
};
