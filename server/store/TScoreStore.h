#pragma once
// Where the server keeps the entries the games send: an SQLite file on one machine, or a
// PostgreSQL database shared by several servers. Both keep the same schema and answer the
// same questions; the rest of the server sees only this class.
//
// A store is one connection: it is used by one thread at a time, and each worker thread of
// the server opens its own. Every statement is prepared; nothing a client sends becomes SQL.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry as the server keeps it.
struct TStoredEntry {
    int64_t Id = 0;        // the store's own number, for moderation ("hide ID")
    std::string Name;      // UTF-8; every character is one of the codes 1 to 255
    int32_t Score = 0;     // points of the game
    int32_t Timestamp = 0; // when the game made the entry, seconds since 1970 (UTC)
    int32_t UID1 = 0;      // the game's two identifiers
    int32_t UID2 = 0;
    int32_t Checksum = 0;
    bool Hidden = false; // hidden entries leave every table
    // The server played the game again from its recording and reached this entry's score.
    bool Replayed = false;
    // The game's recording, stored with a replayed entry; the reads of entries leave it empty.
    std::string Recording;
};

// An entry's fields without its name: what a removal keeps of it. The game's two identifiers
// are its clock when that game started and ended, so with the score and the second it was
// made they name one game of one player.
struct TEntryKey {
    int32_t Score = 0;
    int32_t Timestamp = 0;
    int32_t UID1 = 0;
    int32_t UID2 = 0;
    bool operator==(const TEntryKey&) const = default;
};
inline TEntryKey KeyOf(const TStoredEntry& entry) {
    return {entry.Score, entry.Timestamp, entry.UID1, entry.UID2};
}

class TScoreStore {
  public:
    virtual ~TScoreStore() = default;

    // The one write: stores each entry of several submissions' lists that is not stored yet
    // (the same name, score, timestamp and both game identifiers; an entry in two lists
    // counts in the first). A Replayed entry is stored replayed with its Recording, or marks
    // the same entry stored earlier without a replay (keeping the first recording stored).
    // `stored[i]` says how many of `lists[i]` were new or newly replayed, or is -1 where
    // that list failed, none of it stored. False when any failed, with LastError saying why.
    // A store writes the lists in as few transactions as it can.
    virtual bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                            std::vector<int>& stored) = 0;
    // The best `count` entries that are not hidden (and are replayed, see ShowOnlyReplayed)
    // and whose Timestamp lies in [from, until), highest score first; among equal scores the
    // one stored first comes first.
    virtual bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) = 0;
    // Hides or shows entry `id` again; `found` is false when there is no such entry.
    virtual bool SetHidden(int64_t id, bool hidden, bool& found) = 0;
    // Every entry, hidden ones too, in the order they were stored: for the operator's list.
    virtual bool All(std::vector<TStoredEntry>& rows) = 0;
    // Deletes every entry whose fields match one of the keys, whatever its name, in one
    // transaction; `removed` says how many there were. Gone from the database, not hidden;
    // and kept out: StoreLists stores no entry of such a key again.
    virtual bool RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) = 0;
    // The recording stored with entry `id`; `found` is false when it has none.
    virtual bool RecordingOf(int64_t id, std::string& recording, bool& found) = 0;
    // Whether Best leaves out the entries the server has not replayed. A server's tables do
    // (unless its operator says otherwise); a store opened on its own shows every entry.
    virtual void ShowOnlyReplayed(bool only) { OnlyReplayed = only; }
    // What went wrong last, in one line.
    virtual std::string LastError() const = 0;
    // The database's size in bytes, for the operator's metrics; false when the store cannot
    // say (nothing is wrong then).
    virtual bool DatabaseBytes(int64_t& bytes) {
        (void)bytes;
        return false;
    }
    // Whether entries can be stored at all; false with `error` in one line when the database
    // can be read but not written (a server is not started on it).
    virtual bool CheckWritable(std::string& error) {
        (void)error;
        return true;
    }

    // How long a writer may wait for more submissions before it writes those it has: a write
    // to a database in another process costs a round trip and a commit of its own, whatever
    // it holds, so a few milliseconds' wait makes fewer, fuller writes. 0: write at once.
    virtual int GatherMillis() const { return 0; }

    // Upkeep that need not hold up a write: SQLite copies its log into the database file and
    // syncs the disk every few hundred commits, tens of milliseconds in which every
    // submission waiting for that commit waits too. A server leaves it to a connection and
    // thread of its own (TStoreUpkeep), which runs Upkeep, on the connections that write.
    virtual bool HasUpkeep() const { return false; }
    // This connection's commits leave the upkeep to another connection's Upkeep; false when
    // that cannot be arranged (the commits then do it themselves, as they would anyway).
    virtual bool LeaveUpkeepToOthers() { return true; }
    virtual void Upkeep() {}
    // What the last Upkeep found wrong with the database that keeps entries from being
    // stored, in one line; "" when all is well.
    virtual std::string Trouble() const { return ""; }

  protected:
    bool OnlyReplayed = false;
};

// How long a call of a store may wait for the database (--database-timeout). The game waits
// two seconds for the server's answer: a later one reaches no player.
constexpr int DATABASE_TIMEOUT_MILLIS = 2000;
