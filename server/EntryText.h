#pragma once
// An entry as the operator's commands print it.
#include <cstdint>
#include <string>

#include "server/store/TScoreStore.h"

// Seconds since 1970 as "YYYY-MM-DD HH:MM:SS" in UTC.
std::string UtcText(int64_t seconds);

// The heading of the entries' lines, and one entry's line: id, score, made, hidden, replayed,
// name,
// separated by TABs.
extern const char* const ENTRY_HEADING;
std::string EntryLine(const TStoredEntry& entry);
