#pragma once
// Entries as the store and writer tests write them, each in one line, and what they read back.
#include <cstdint>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"

// An entry as a game sends it; what a test does not give is the same in every test.
TStoredEntry Entry(const std::string& name, int32_t score, int32_t timestamp = 1765800000,
                   int32_t uid1 = 1000, int32_t uid2 = 2000, int32_t checksum = 7);

// The rows' names, in their order.
std::vector<std::string> Names(const std::vector<TStoredEntry>& rows);

// Stores one list as the server's writer does, through StoreLists: `stored` is how many of
// its entries were new (0 when the write failed).
bool StoreList(TScoreStore& store, const std::vector<TStoredEntry>& entries, int& stored);
