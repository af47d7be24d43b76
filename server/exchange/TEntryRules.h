#pragma once
// Which entries of a well-formed request may be stored: those the game itself could have
// made. The checksum is the game's own (THighscore), so an edited score or name fails it.
#include <cstdint>
#include <string>

#include "server/exchange/TScoreForm.h"
#include "server/store/TScoreStore.h"

// A name as the game's name entry allows it.
constexpr size_t ENTRY_NAME_MAX = 20;
// How far ahead of the server's clock an entry's time may lie: a player's clock can be off,
// but not by more than a day.
constexpr int64_t ENTRY_FUTURE_SECONDS = 24 * 60 * 60;
// The earliest time an entry may carry: 2000-01-01 00:00 UTC. The oldest of the game's
// pictures and tunes are from 2006 (packaging/copyright), so no game was played before; a
// time before it comes from a clock that was never set, or from an edited entry.
constexpr int64_t ENTRY_EARLIEST_SECONDS = 946684800;

class TEntryRules {
  public:
    // Judges entries against the server's clock at `nowSeconds` (seconds since 1970).
    explicit TEntryRules(int64_t nowSeconds) : Now(nowSeconds) {}

    // Why the entry may not be stored, in a few words; empty when it may.
    std::string Refusal(const TFormEntry& entry) const;
    // The entry as the store keeps it: the name as UTF-8 text.
    static TStoredEntry ToStored(const TFormEntry& entry);

  private:
    int64_t Now;
};
