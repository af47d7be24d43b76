#pragma once
// The best entries of all time, as every game's reply carries them, kept between requests:
// the table changes far less often than it is asked for. A write of this server that could
// change it (a new entry at least as good as the last row) drops it at once, so a player
// always finds the entry just sent; a change made elsewhere (another server on the same
// database, the operator hiding an entry) shows once the kept table is `maxAgeMillis` old.
#include <cstdint>
#include <mutex>
#include <vector>

#include "server/store/TScoreStore.h"

class TTableCache {
  public:
    explicit TTableCache(int64_t maxAgeMillis) : MaxAge(maxAgeMillis) {}

    // The kept table of the best `count`, if there is one younger than the maximum age.
    bool Get(int count, int64_t nowMillis, std::vector<TStoredEntry>& rows) const;
    // What to pass to Put for a table about to be read from the store: a table read while a
    // write dropped the kept one may miss that write and is not kept.
    uint64_t Generation() const;
    // Keeps a table of the best `count` read at `readMillis`, unless a write came after
    // `generation` was taken.
    void Put(int count, const std::vector<TStoredEntry>& rows, int64_t readMillis,
             uint64_t generation);
    // Called after entries were stored: drops the kept table if one of them could be in it.
    void Stored(const std::vector<TStoredEntry>& entries);
    // Drops the kept table.
    void Drop();

  private:
    const int64_t MaxAge;
    mutable std::mutex Lock;
    uint64_t Writes = 0; // the generation: writes that dropped the table
    bool Kept = false;
    int KeptCount = 0;
    int64_t KeptAt = 0;
    std::vector<TStoredEntry> Rows;
};
