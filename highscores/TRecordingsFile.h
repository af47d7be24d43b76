#pragma once
// The recordings of the games of the local list, kept in "aufzeichnungen.dat" beside
// "highscore.dat": a record per entry, the entry's six fields as its key, whether the
// highscore server has confirmed it (replayed and accepted it, or held it already), and the
// recording's bytes, which only the recording code reads. Saved as the list is (a temporary
// file renamed over the old one). Losing it costs only recordings: a missing file holds none,
// a damaged record is dropped on its own, and nothing here ever touches the list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "highscores/THighscore.h"

class THighscoreList;

// A recording of this size or more is not a game's and is not kept.
constexpr size_t RECORDING_BYTES_MAX = 8 * 1024 * 1024;

struct TEntryRecording {
    THighscore Entry;
    bool Confirmed = false;
    std::vector<uint8_t> Bytes;
};

class TRecordingsFile {
  public:
    static const std::string FILE_NAME;

    // Replaces what is held with the records of the file that are whole and pass their check.
    int Load();
    // Replaces the file, whole or not at all, with the recordings of list's entries: those
    // held here and those another copy of the game stored meanwhile (read again under the
    // save lock, as the list's save merges), which are then held here too.
    int Save(const THighscoreList& list);
    // The recording kept with entry, or null.
    const TEntryRecording* Find(const THighscore& entry) const;
    // Keeps bytes as entry's recording, not confirmed, in place of any it had.
    int Add(const THighscore& entry, std::vector<uint8_t> bytes);
    // Drops the recording of every entry that is not in list.
    int KeepOnly(const THighscoreList& list);
    // The server holds entry's game now: it is not sent again.
    int MarkConfirmed(const THighscore& entry);
    // The recordings the server has not confirmed yet, in the order they are held.
    std::vector<const TEntryRecording*> Unconfirmed() const;

    std::vector<TEntryRecording> Records;
};

// True when both are the same entry as the file holds it (names by their low bytes).
bool SameEntryKey(const THighscore& a, const THighscore& b);
