#pragma once
// Several submissions' lists as the parameters of the one INSERT that stores them all: each
// column an array, so that a batch of any size is one statement and one round trip. An entry
// that two lists hold goes in once, for the first of them; what the database says it stored
// is counted back to the lists it came from.
#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "server/store/TScoreStore.h"

class TPgEntryBatch {
  public:
    explicit TPgEntryBatch(const std::vector<std::vector<TStoredEntry>>& lists);

    // How many lists it holds, and whether they hold any entry at all.
    size_t Size() const { return Lists; }
    bool Empty() const { return Keys.empty(); }
    // The statement's array parameters: name, score, made_at, uid1, uid2, checksum, hidden,
    // replayed.
    const std::vector<std::string>& Arrays() const { return Columns; }
    // The replayed entries, each with the list it came from: the insert leaves one stored
    // before without its replay as it was, so they are marked and their recordings kept after.
    const std::vector<std::pair<size_t, TStoredEntry>>& Replayed() const { return ReplayedEntries; }
    // How many of each list's entries are among the rows `inserted` returned (their keys, in
    // the order name, score, made_at, uid1, uid2); false when a row is none of the batch's.
    bool Count(const PGresult* inserted, std::vector<int>& stored) const;

  private:
    using TKey = std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>;
    size_t Lists;
    std::map<TKey, size_t> Keys; // each entry's key and the first list that holds it
    std::vector<std::string> Columns;
    std::vector<std::pair<size_t, TStoredEntry>> ReplayedEntries;
};

// `texts` as a PostgreSQL array literal of text, every element quoted.
std::string TextArray(const std::vector<std::string>& texts);
