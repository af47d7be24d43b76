#include "server/store/sqlite/TSqliteStatements.h"

#include <sqlite3.h>
#include <utility>

#include "server/store/sqlite/SqliteRun.h"
#include "server/store/sqlite/SqliteSchema.h"

namespace {

const char* const INSERT_ENTRY =
    "INSERT OR IGNORE INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";
// The best of a window of time (a season) two ways. Through entries_season SQLite reads the
// window's entries and sorts them: quick for a season of a few thousand, while the best of
// all seasons are many. Through entries_best it walks all entries from the best down until it
// has enough of the window's: quick when the window holds many of the best, as a big season
// does. Which way is told by the window's count, read from entries_season alone.
const char* const SELECT_BEST =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "INDEXED BY entries_season "
    "WHERE hidden = 0 AND made_at >= ? AND made_at < ? ORDER BY score DESC, id LIMIT ?";
const char* const SELECT_BEST_BY_SCORE =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "INDEXED BY entries_best "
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
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "WHERE hidden = 0 ORDER BY score DESC, id LIMIT ?";
// The best of one whole season (SeasonWindow.h), in the order of entries_season_best.
const std::string SELECT_BEST_OF_SEASON =
    std::string("SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
                "INDEXED BY entries_season_best WHERE hidden = 0 AND ") +
    SQLITE_ENTRY_SEASON + " = ? ORDER BY score DESC, id LIMIT ?";
const char* const UPDATE_HIDDEN = "UPDATE entries SET hidden = ? WHERE id = ?";
const char* const SELECT_ALL =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries ORDER BY id";
// The key without the name, found through entries_season: `hidden IN (0, 1)` lets SQLite
// use that index for the time, where the unique key (the name first) is no help.
const char* const DELETE_BY_KEY = "DELETE FROM entries WHERE hidden IN (0, 1) AND made_at = ? "
                                  "AND score = ? AND uid1 = ? AND uid2 = ?";
const char* const RECORD_REMOVED =
    "INSERT OR IGNORE INTO removed_entries (made_at, score, uid1, uid2) VALUES (?, ?, ?, ?)";

} // namespace

bool TSqliteStatements::Prepare(sqlite3* db, std::string& error) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {INSERT_ENTRY, &InsertEntry},
        {SELECT_BEST, &SelectBest},
        {SELECT_BEST_BY_SCORE, &SelectBestByScore},
        {COUNT_WINDOW, &CountWindow},
        {SELECT_BEST_EVER, &SelectBestEver},
        {SELECT_BEST_OF_SEASON.c_str(), &SelectBestOfSeason},
        {UPDATE_HIDDEN, &UpdateHidden},
        {SELECT_ALL, &SelectAll},
        {DELETE_BY_KEY, &DeleteByKey},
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
         {&InsertEntry, &SelectBest, &SelectBestByScore, &CountWindow, &SelectBestEver,
          &SelectBestOfSeason, &UpdateHidden, &SelectAll, &DeleteByKey, &RecordRemoved}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}
