#pragma once
// Runs the store's upkeep (see TScoreStore::Upkeep) every few hundred milliseconds on a
// thread and connection of its own, so that no write waits for it.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "server/TScoreStore.h"

class TStoreUpkeep {
  public:
    TStoreUpkeep(std::unique_ptr<TScoreStore> connection, int everyMillis);
    // Runs the upkeep once more, then ends the thread.
    ~TStoreUpkeep();
    TStoreUpkeep(const TStoreUpkeep&) = delete;
    TStoreUpkeep& operator=(const TStoreUpkeep&) = delete;

  private:
    void Run();

    std::unique_ptr<TScoreStore> Connection;
    const int EveryMillis;
    std::mutex Lock;
    std::condition_variable Waiting;
    bool Ending = false;
    std::thread Thread;
};
