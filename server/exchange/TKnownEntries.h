#pragma once
// Entries this server has seen stored. The game sends its whole list every time and a game
// adds at most one entry to it, so nearly every entry of a submission was stored by an
// earlier one: found here, it costs the database nothing. An entry once stored stays stored
// (moderation hides entries, nothing deletes them), so what is known here stays true.
//
// Bounded: two generations of at most `capacity` entries each. When the newer one is full
// the older is dropped; an entry found in the older moves to the newer, so the lists of the
// players who are playing stay known.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

#include "server/store/TScoreStore.h"

class TKnownEntries {
  public:
    explicit TKnownEntries(size_t capacity) : Capacity(capacity) {}

    // Whether the entry (its name, score, timestamp and both game identifiers) is known
    // stored. From any thread.
    bool Knows(const TStoredEntry& entry);
    // Records that the entry is stored.
    void Add(const TStoredEntry& entry);
    // How many entries are held, both generations: at most twice the capacity.
    size_t Size() const;

  private:
    struct TKey {
        std::string Name;
        int32_t Score, Timestamp, UID1, UID2;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        size_t operator()(const TKey& key) const;
    };
    static TKey KeyOf(const TStoredEntry& entry);
    void Insert(TKey key);

    const size_t Capacity;
    mutable std::mutex Lock;
    std::unordered_set<TKey, THash> Newer;
    std::unordered_set<TKey, THash> Older;
};
