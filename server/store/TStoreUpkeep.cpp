/*
 * Runs Upkeep round after round on one thread and keeps the trouble each round reports, under a
 * lock of its own, so that a reader of Trouble does not wait for a running Upkeep.
 */
#include "server/store/TStoreUpkeep.h"

#include <chrono>

#include "server/log/ServerLog.h"

// Thread is the last member declared, so Run starts only once the locks and the connection exist.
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

std::string TStoreUpkeep::Trouble() const {
    const std::lock_guard<std::mutex> hold(TroubleLock);
    return CurrentTrouble;
}

void TStoreUpkeep::Run() {
    for (;;) {
        bool ending = false;
        {
            std::unique_lock<std::mutex> hold(Lock);
            // The flag is checked before waiting, so an end set while Upkeep ran is not missed;
            // one last round follows.
            ending = Waiting.wait_for(hold, std::chrono::milliseconds(EveryMillis),
                                      [this] { return Ending; });
        }
        Connection->Upkeep();
        Note(Connection->Trouble());
        if (ending) return;
    }
}

void TStoreUpkeep::Note(const std::string& trouble) {
    std::string was;
    {
        const std::lock_guard<std::mutex> hold(TroubleLock);
        if (trouble == CurrentTrouble) return;
        was = CurrentTrouble;
        CurrentTrouble = trouble;
    }
    // Once as it starts and once as it ends, not every round: the log stays readable.
    if (!trouble.empty())
        LogLine("glitzerpost-server: database trouble: " + trouble);
    else
        LogLine("glitzerpost-server: database trouble over: " + was);
}
