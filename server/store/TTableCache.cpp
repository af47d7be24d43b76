#include "server/store/TTableCache.h"

bool TTableCache::Get(int count, int64_t nowMillis, std::vector<TStoredEntry>& rows) const {
    const std::lock_guard<std::mutex> hold(Lock);
    // A clock that went back counts as old.
    if (!Kept || KeptCount != count || nowMillis < KeptAt || nowMillis - KeptAt >= MaxAge)
        return false;
    rows = Rows;
    return true;
}

uint64_t TTableCache::Generation() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Writes;
}

void TTableCache::Put(int count, const std::vector<TStoredEntry>& rows, int64_t readMillis,
                      uint64_t generation) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (generation != Writes) return;
    Kept = true;
    KeptCount = count;
    KeptAt = readMillis;
    Rows = rows;
}

void TTableCache::Stored(const std::vector<TStoredEntry>& entries) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (entries.empty()) return;
    // With no table kept, one may be being read right now from before this write: the new
    // generation keeps it from being kept.
    bool couldEnter = !Kept;
    for (const TStoredEntry& entry : entries) {
        // Among equal scores the entry stored first ranks first, so a new entry only ties
        // the last row; dropping the table for a tie as well keeps this simple.
        couldEnter = couldEnter || Rows.empty() || int(Rows.size()) < KeptCount ||
                     entry.Score >= Rows.back().Score;
    }
    if (!couldEnter) return;
    ++Writes;
    Kept = false;
}

void TTableCache::Drop() {
    const std::lock_guard<std::mutex> hold(Lock);
    ++Writes;
    Kept = false;
}
