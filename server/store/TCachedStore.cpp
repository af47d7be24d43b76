#include "server/store/TCachedStore.h"

#include <chrono>
#include <limits>

namespace {

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The table every game's reply carries: the best of all time. Tables of a season or of
// another length (the web page's) are rarer and read each time.
bool AllTime(int64_t from, int64_t until) {
    return from == std::numeric_limits<int64_t>::min() &&
           until == std::numeric_limits<int64_t>::max();
}

} // namespace

TCachedStore::TCachedStore(std::unique_ptr<TScoreStore> connection, TStoreMemory& memory,
                           std::function<int64_t()> clockMillis)
    : Connection(std::move(connection)), Memory(memory),
      ClockMillis(clockMillis ? std::move(clockMillis) : SteadyMillis) {}

bool TCachedStore::Store(const std::vector<TStoredEntry>& entries, int& stored) {
    stored = 0;
    std::vector<TStoredEntry> unknown;
    for (const TStoredEntry& entry : entries)
        if (!Memory.Known.Knows(entry)) unknown.push_back(entry);
    if (unknown.empty()) return true;
    if (!Connection->Store(unknown, stored)) return false;
    // Stored now, whether by this request or by another server a moment ago, after this one
    // last read its table: either way the player must find the entry in the table.
    Memory.Table.Stored(unknown);
    for (const TStoredEntry& entry : unknown) Memory.Known.Add(entry);
    return true;
}

bool TCachedStore::Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) {
    if (!AllTime(from, until)) return Connection->Best(count, from, until, rows);
    const int64_t now = ClockMillis();
    if (Memory.Table.Get(count, now, rows)) return true;
    const uint64_t generation = Memory.Table.Generation();
    if (!Connection->Best(count, from, until, rows)) return false;
    Memory.Table.Put(count, rows, now, generation);
    return true;
}

bool TCachedStore::SetHidden(int64_t id, bool hidden, bool& found) {
    const bool done = Connection->SetHidden(id, hidden, found);
    Memory.Table.Drop();
    return done;
}

bool TCachedStore::All(std::vector<TStoredEntry>& rows) {
    return Connection->All(rows);
}

std::string TCachedStore::LastError() const {
    return Connection->LastError();
}
