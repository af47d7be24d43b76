#pragma once
// A list of highscore entries, best first. The local list keeps the best ten and lives in
// the file "highscore.dat" in the working directory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "highscores/THighscore.h"
#include "platform/TList.h"

// The most entries the local list keeps.
constexpr int HIGHSCORE_PLACES = 10;
// The file stores a name's length in one byte.
constexpr size_t HIGHSCORE_NAME_MAX = 255;
// How long the online exchange waits for the server's answer, and how often it looks.
constexpr int32_t HIGHSCORE_REPLY_MILLIS = 2000;
constexpr int32_t HIGHSCORE_POLL_MILLIS = 50;

class THighscoreList {
  public:
    // Creates LocalHighscores and OnlineHighscores, each empty, and LocalRecordings, holding
    // none, replacing any earlier ones.
    static int Init();

    // Adds a new entry made now, sorts, keeps the best ten and saves; returns the entry
    // (which is no longer in the list when it did not make the ten).
    std::shared_ptr<THighscore> Insert(int32_t score, const std::string& name, int32_t uid1,
                                       int32_t uid2);
    // 1 when a game with this score earns a place in the list, else 0.
    int Record(int32_t score) const;
    // Replaces the list with the best ten entries of "highscore.dat" that pass their check,
    // ordered as Sort orders all of them; only those ten are held while reading, so a file of
    // any length loads in the same little memory. A missing or unreadable file, or anything
    // but a regular file in its place (a pipe, a device), gives an empty list; a file that
    // ends inside a record keeps the records before it. Never writes the file.
    int Load();
    // Takes in the entries of "highscore.dat" that this list lacks (another game's saves
    // since it was loaded; an entry is the same entry when all six fields are equal), each
    // after the entries already held that score at least as much, then keeps the best ten.
    // The entries held keep their order, so a list that lacks nothing stays as it is.
    int Merge();
    // Merges what "highscore.dat" holds now, then replaces it with the list, both under the
    // save lock: a save drops no entry that another game saved meanwhile. The file is
    // replaced whole or not at all; a failure leaves the old
    // file as it was and is not reported. A file the player could not open for writing (or
    // not a regular file) gets nothing written; through a link, the file the link points to
    // is replaced and the link stays. A temporary file left by a kill during an earlier save
    // is cleared away here.
    int Save();
    // Best first, ties in the reverse of their order before; then only the best ten stay.
    int Sort();

    // The online exchange: posts LocalHighscores to the highscore server (HighscoreServer())
    // and refills this list with the server's table, in the server's order. Blocks until the
    // exchange is over: resolving and connecting take at most the server's ConnectMillis of
    // real time, and the answer is waited for at most HIGHSCORE_REPLY_MILLIS on the game's
    // clock from the end of sending; only the first data to arrive is read. The list is
    // emptied once the request has gone, whatever follows, and stays empty when no answer
    // came. Writes the request body to standard output.
    int NetLoad();
    // The request body for this list: "game=xmq", then six pairs per entry.
    std::string Dump() const;
    // Entry i's six pairs, each begun with "&": "&score_0=1234&name_0=Elf%207&...".
    static std::string EntryPairs(const THighscore& entry, int i);
    // Each character's code, taken to its low 8 bits, as itself when that is a digit or an
    // ASCII letter, else as "%" and two upper-case hex digits: "ä" is "%E4".
    static std::string UrlEncode(const std::string& text);

    TList<THighscore> List;
};

// For the list's sort: 1 when a's score is greater than b's, otherwise -1 (never 0).
int CompareHighscores(const THighscore& a, const THighscore& b);
