#include "TestEntries.h"

TStoredEntry Entry(const std::string& name, int32_t score, int32_t timestamp, int32_t uid1,
                   int32_t uid2, int32_t checksum) {
    TStoredEntry entry;
    entry.Name = name;
    entry.Score = score;
    entry.Timestamp = timestamp;
    entry.UID1 = uid1;
    entry.UID2 = uid2;
    entry.Checksum = checksum;
    return entry;
}

std::vector<std::string> Names(const std::vector<TStoredEntry>& rows) {
    std::vector<std::string> names;
    for (const TStoredEntry& row : rows) names.push_back(row.Name);
    return names;
}

bool StoreList(TScoreStore& store, const std::vector<TStoredEntry>& entries, int& stored) {
    std::vector<int> counts;
    const bool ok = store.StoreLists({entries}, counts);
    stored = ok && counts.size() == 1 ? counts[0] : 0;
    return ok;
}
