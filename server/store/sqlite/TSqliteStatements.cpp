#include "server/store/sqlite/TSqliteStatements.h"

#include <sqlite3.h>
#include <utility>
#include <vector>

#include "server/store/sqlite/SqliteRun.h"
#include "server/store/sqlite/SqliteSchema.h"

namespace {

const char* const INSERT_ENTRY = "INSERT OR IGNORE INTO entries (name, score, made_at, uid1, "
                                 "uid2, checksum, received_at, replayed) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
const char* const MARK_REPLAYED =
    "UPDATE entries SET replayed = 1 WHERE name = ? AND score = ? AND made_at = ? AND uid1 = ? "
    "AND uid2 = ? AND replayed = 0";
const char* const INSERT_RECORDING =
    "INSERT OR IGNORE INTO recordings (entry_id, recording) SELECT id, ? FROM entries "
    "WHERE name = ? AND score = ? AND made_at = ? AND uid1 = ? AND uid2 = ?";
const char* const SELECT_RECORDING = "SELECT recording FROM recordings WHERE entry_id = ?";

#define ENTRY_COLUMNS "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed "
// The best of a window of time (a season) two ways. Through entries_season SQLite reads the
// window's entries and sorts them: quick for a season of a few thousand, while the best of
// all seasons are many. Through entries_best it walks all entries from the best down until it
// has enough of the window's: quick when the window holds many of the best, as a big season
// does. Which way is told by the window's count, read from entries_season alone.
const char* const SELECT_BEST = ENTRY_COLUMNS
    "FROM entries INDEXED BY entries_season "
    "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
const char* const SELECT_BEST_BY_SCORE = ENTRY_COLUMNS
    "FROM entries INDEXED BY entries_best "
    "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
// Counted no further than to one more than are sorted (WINDOW_SORT_MOST), so a big season
// costs no more.
const char* const COUNT_WINDOW = "SELECT count(*) FROM (SELECT 1 FROM entries WHERE hidden = 0 "
                                 "AND made_at >= ? AND made_at < ? LIMIT 100001)";
static_assert(TSqliteStatements::WINDOW_SORT_MOST + 1 == 100001);
// The best of all time, without the time terms: SQLite plans a statement once, whatever is
// bound to it, so the window above would be read through the season's index even when it
// spans every entry, and sort them all. Without them it walks entries_best.
const char* const SELECT_BEST_EVER =
    ENTRY_COLUMNS "FROM entries WHERE hidden = 0 ORDER BY score DESC, id LIMIT ?";

// The same over the replayed entries alone: the unreplayed ones above them (a forger's,
// however many) are never walked, entries_replayed has the replayed in score order.
const char* const SELECT_REPLAYED = ENTRY_COLUMNS
    "FROM entries INDEXED BY entries_season WHERE hidden = 0 AND made_at >= ? AND made_at < ? "
    "AND replayed = 1 ORDER BY score DESC, id LIMIT ?";
const char* const SELECT_REPLAYED_BY_SCORE =
    ENTRY_COLUMNS "FROM entries INDEXED BY entries_replayed WHERE hidden = 0 AND replayed = 1 "
                  "AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
const char* const COUNT_REPLAYED_WINDOW =
    "SELECT count(*) FROM (SELECT 1 FROM entries WHERE hidden = 0 AND made_at >= ? "
    "AND made_at < ? AND replayed = 1 LIMIT 100001)";
const char* const SELECT_REPLAYED_EVER =
    ENTRY_COLUMNS "FROM entries INDEXED BY entries_replayed WHERE hidden = 0 AND replayed = 1 "
                  "ORDER BY score DESC, id LIMIT ?";

const char* const UPDATE_HIDDEN = "UPDATE entries SET hidden = ? WHERE id = ?";
const char* const SELECT_ALL = ENTRY_COLUMNS "FROM entries ORDER BY id";
// The best of one whole season (SeasonWindow.h), in the order of entries_season_best, and
// of its replayed entries, in the order of entries_replayed_season_best.
const std::string SELECT_BEST_OF_SEASON = std::string(ENTRY_COLUMNS) +
                                          "FROM entries INDEXED BY entries_season_best "
                                          "WHERE hidden = 0 AND " +
                                          SQLITE_ENTRY_SEASON +
                                          " = ? ORDER BY score DESC, id LIMIT ?";
const std::string SELECT_REPLAYED_OF_SEASON =
    std::string(ENTRY_COLUMNS) +
    "FROM entries INDEXED BY entries_replayed_season_best WHERE hidden = 0 AND replayed = 1 AND " +
    SQLITE_ENTRY_SEASON + " = ? ORDER BY score DESC, id LIMIT ?";
// The key without the name, found through entries_season: `hidden IN (0, 1)` lets SQLite
// use that index for the time, where the unique key (the name first) is no help.
const char* const DELETE_BY_KEY = "DELETE FROM entries WHERE hidden IN (0, 1) AND made_at = ? "
                                  "AND score = ? AND uid1 = ? AND uid2 = ?";
// A removed entry's recording goes with it, found by the same key.
const char* const DELETE_RECORDINGS_BY_KEY =
    "DELETE FROM recordings WHERE entry_id IN (SELECT id FROM entries WHERE hidden IN (0, 1) "
    "AND made_at = ? AND score = ? AND uid1 = ? AND uid2 = ?)";
const char* const RECORD_REMOVED =
    "INSERT OR IGNORE INTO removed_entries (made_at, score, uid1, uid2) VALUES (?, ?, ?, ?)";
#undef ENTRY_COLUMNS

} // namespace

bool TSqliteStatements::Prepare(sqlite3* db, std::string& error) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {INSERT_ENTRY, &InsertEntry},
        {MARK_REPLAYED, &MarkReplayed},
        {INSERT_RECORDING, &InsertRecording},
        {SELECT_RECORDING, &SelectRecording},
        {SELECT_BEST, &Shown.SelectBest},
        {SELECT_BEST_BY_SCORE, &Shown.SelectBestByScore},
        {COUNT_WINDOW, &Shown.CountWindow},
        {SELECT_BEST_EVER, &Shown.SelectBestEver},
        {SELECT_BEST_OF_SEASON.c_str(), &Shown.SelectBestOfSeason},
        {SELECT_REPLAYED, &Replayed.SelectBest},
        {SELECT_REPLAYED_BY_SCORE, &Replayed.SelectBestByScore},
        {COUNT_REPLAYED_WINDOW, &Replayed.CountWindow},
        {SELECT_REPLAYED_EVER, &Replayed.SelectBestEver},
        {SELECT_REPLAYED_OF_SEASON.c_str(), &Replayed.SelectBestOfSeason},
        {UPDATE_HIDDEN, &UpdateHidden},
        {SELECT_ALL, &SelectAll},
        {DELETE_BY_KEY, &DeleteByKey},
        {DELETE_RECORDINGS_BY_KEY, &DeleteRecordingsByKey},
        {RECORD_REMOVED, &RecordRemoved},
    };
    for (const auto& [sql, statement] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            error = SqliteFault(db, std::string("cannot prepare ") + sql);
            return false;
        }
    }
    return true;
}

void TSqliteStatements::Finalize() {
    for (sqlite3_stmt** statement :
         {&InsertEntry, &MarkReplayed, &InsertRecording, &SelectRecording, &Shown.SelectBest,
          &Shown.SelectBestByScore, &Shown.CountWindow, &Shown.SelectBestEver,
          &Shown.SelectBestOfSeason, &Replayed.SelectBest, &Replayed.SelectBestByScore,
          &Replayed.CountWindow, &Replayed.SelectBestEver, &Replayed.SelectBestOfSeason,
          &UpdateHidden, &SelectAll, &DeleteByKey, &DeleteRecordingsByKey, &RecordRemoved}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}
