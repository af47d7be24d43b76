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
