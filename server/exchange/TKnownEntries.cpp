/*
 * Remembers stored entries in two hash sets under one lock. Lookups and additions both go through
 * Insert, which alone retires a full generation.
 */
#include "server/exchange/TKnownEntries.h"

#include <functional>

size_t TKnownEntries::THash::operator()(const TKey& key) const {
    size_t hash = std::hash<std::string>()(key.Name);
    for (const int32_t field : {key.Score, key.Timestamp, key.UID1, key.UID2})
        hash = hash * 1000003u ^ std::hash<int32_t>()(field);
    return hash;
}

// The checksum is left out, so entries that differ only in it count as the same.
TKnownEntries::TKey TKnownEntries::KeyOf(const TStoredEntry& entry) {
    return {entry.Name, entry.Score, entry.Timestamp, entry.UID1, entry.UID2};
}

// The caller holds Lock and has made sure the key is in neither set.
void TKnownEntries::Insert(TKey key) {
    if (Newer.size() >= Capacity) {
        // The full set becomes the older one; clearing then drops what was the older.
        Older.swap(Newer);
        Newer.clear();
    }
    Newer.insert(std::move(key));
}

bool TKnownEntries::Knows(const TStoredEntry& entry) {
    TKey key = KeyOf(entry);
    const std::lock_guard<std::mutex> hold(Lock);
    if (Newer.count(key)) return true;
    const auto older = Older.find(key);
    if (older == Older.end()) return false;
    // Erased before Insert, whose swap and clear could otherwise invalidate the iterator.
    Older.erase(older);
    Insert(std::move(key));
    return true;
}

void TKnownEntries::Add(const TStoredEntry& entry) {
    TKey key = KeyOf(entry);
    const std::lock_guard<std::mutex> hold(Lock);
    if (Newer.count(key)) return;
    Older.erase(key);
    Insert(std::move(key));
}

size_t TKnownEntries::Size() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Newer.size() + Older.size();
}
