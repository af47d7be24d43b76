#pragma once
// A store connection with the server's memory in front of it: entries known stored are not
// looked up again, and the table of the best of all time is read once for many requests
// (TKnownEntries, TTableCache, shared by all the server's threads). Everything else goes
// to the connection as it is.
#include <functional>
#include <memory>

#include "server/store/TKnownEntries.h"
#include "server/store/TScoreStore.h"
#include "server/store/TTableCache.h"

// What a server's threads share in front of their connections.
struct TStoreMemory {
    // Two generations of this many entries: some 150 bytes each, a few MB in all.
    static constexpr size_t KNOWN_ENTRIES = 16384;
    // How long another server's new entry, or a hidden one, can take to show in the table.
    static constexpr int64_t TABLE_MAX_AGE_MILLIS = 1000;

    TKnownEntries Known{KNOWN_ENTRIES};
    TTableCache Table{TABLE_MAX_AGE_MILLIS};
};

class TCachedStore : public TScoreStore {
  public:
    // `clockMillis` is a monotonic clock in milliseconds; the steady clock when empty.
    TCachedStore(std::unique_ptr<TScoreStore> connection, TStoreMemory& memory,
                 std::function<int64_t()> clockMillis = {});

    bool Store(const std::vector<TStoredEntry>& entries, int& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    std::string LastError() const override;

  private:
    std::unique_ptr<TScoreStore> Connection;
    TStoreMemory& Memory;
    std::function<int64_t()> ClockMillis;
};
