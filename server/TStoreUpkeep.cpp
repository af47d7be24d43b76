/*
 * A background thread calls Upkeep after each wait; the destructor cuts the wait short and joins
 * once a last round is done.
 */
#include "server/TStoreUpkeep.h"

#include <chrono>

TStoreUpkeep::TStoreUpkeep(std::unique_ptr<TScoreStore> connection, int everyMillis)
    : Connection(std::move(connection)), EveryMillis(everyMillis), Thread([this] { Run(); }) {}

TStoreUpkeep::~TStoreUpkeep() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    Waiting.notify_one();
    Thread.join();
}

void TStoreUpkeep::Run() {
    for (;;) {
        bool ending = false;
        {
            std::unique_lock<std::mutex> hold(Lock);
            ending = Waiting.wait_for(hold, std::chrono::milliseconds(EveryMillis),
                                      [this] { return Ending; });
        }
        // Lock is already released here, so a long round doesn't keep the destructor from setting
        // Ending.
        Connection->Upkeep();
        if (ending) return;
    }
}
