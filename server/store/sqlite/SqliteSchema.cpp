#include "server/store/sqlite/SqliteSchema.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>

#include "server/store/sqlite/SqliteRun.h"

namespace {

const char* const HAS_VERSION =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'";

} // namespace

const std::vector<std::vector<const char*>>& SqliteMigrations() {
    static const std::string seasonBest =
        std::string("CREATE INDEX entries_season_best ON entries (hidden, ") + SQLITE_ENTRY_SEASON +
        ", score DESC, id)";
    static const std::string replayedSeasonBest =
        std::string("CREATE INDEX entries_replayed_season_best ON entries (hidden, replayed, ") +
        SQLITE_ENTRY_SEASON + ", score DESC, id)";
    static const std::vector<std::vector<const char*>> steps = {
        // 0 -> 1: the entries and the order the tables are read in.
        {
            "CREATE TABLE schema_version (version INTEGER NOT NULL)",
            "INSERT INTO schema_version (version) VALUES (0)",
            "CREATE TABLE entries ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " name TEXT NOT NULL,"
            " score INTEGER NOT NULL,"
            " made_at INTEGER NOT NULL,"
            " uid1 INTEGER NOT NULL,"
            " uid2 INTEGER NOT NULL,"
            " checksum INTEGER NOT NULL,"
            " hidden INTEGER NOT NULL DEFAULT 0,"
            " received_at BIGINT NOT NULL,"
            " UNIQUE (name, score, made_at, uid1, uid2))",
            "CREATE INDEX entries_best ON entries (hidden, score DESC, id)",
        },
        // 1 -> 2: the season's table. It asks for the best of a few months' entries; through
        // entries_best it walked every entry better than the season's 100th, all earlier
        // seasons' included (a second with a million old entries). This finds the season's
        // entries by their time and sorts only those.
        {
            "CREATE INDEX entries_season ON entries (hidden, made_at)",
        },
        // 2 -> 3: the entries removed at their players' request, by their fields without the
        // name. A game that still holds one in its list sends it again with every "Online";
        // the trigger leaves it unstored, as INSERT OR IGNORE leaves one that is there.
        {
            "CREATE TABLE removed_entries ("
            " made_at INTEGER NOT NULL,"
            " score INTEGER NOT NULL,"
            " uid1 INTEGER NOT NULL,"
            " uid2 INTEGER NOT NULL,"
            " PRIMARY KEY (made_at, score, uid1, uid2)) WITHOUT ROWID",
            "CREATE TRIGGER entries_not_removed BEFORE INSERT ON entries"
            " WHEN EXISTS (SELECT 1 FROM removed_entries r WHERE r.made_at = NEW.made_at"
            " AND r.score = NEW.score AND r.uid1 = NEW.uid1 AND r.uid2 = NEW.uid2)"
            " BEGIN SELECT RAISE(IGNORE); END",
        },
        // 3 -> 4: the page's season, best first, straight from an index: the step before
        // sorts a season of up to 100,000 entries at each reading (70 ms for 100,000), and a
        // bigger one walks the best of all seasons. A season's best hundred are now a hundred
        // rows of entries_season_best, however big the season and the store.
        {
            seasonBest.c_str(),
        },
        // 4 -> 5: the replays. The tables show only entries the server played again from
        // their recordings; entries_replayed finds the best of them without walking the
        // unreplayed ones above them, entries_replayed_season_best a season's best of them. The
        // recordings of replayed entries are kept apart, so
        // that reading the tables does not step over them.
        {
            "ALTER TABLE entries ADD COLUMN replayed INTEGER NOT NULL DEFAULT 0",
            "CREATE INDEX entries_replayed ON entries (hidden, replayed, score DESC, id)",
            "CREATE TABLE recordings (entry_id INTEGER PRIMARY KEY REFERENCES entries (id),"
            " recording BLOB NOT NULL)",
            replayedSeasonBest.c_str(),
        },
    };
    return steps;
}

bool HasSqliteSchema(sqlite3* db, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, HAS_VERSION, -1, &statement, nullptr) != SQLITE_OK) {
        error = SqliteFault(db, "cannot read the schema");
        return false;
    }
    const bool has = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
    sqlite3_finalize(statement);
    return has;
}

bool MigrateSqlite(sqlite3* db, std::string& error) {
    const auto& steps = SqliteMigrations();
    const auto latest = int64_t(steps.size());
    // One connection migrates at a time; the others find the work done.
    if (!RunSql(db, "BEGIN IMMEDIATE", error)) return false;

    int64_t version = 0;
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, HAS_VERSION, -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW;
    const bool versioned = ok && sqlite3_column_int64(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (!ok) {
        error = SqliteFault(db, "cannot read the schema");
        RunSql(db, "ROLLBACK", error);
        return false;
    }
    if (versioned) {
        ok = sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &statement,
                                nullptr) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_ROW;
        if (ok) version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        if (!ok) {
            error = "the table schema_version holds no version";
            RunSql(db, "ROLLBACK", error);
            return false;
        }
    }
    if (version > latest || version < 0) {
        error = "schema version " + std::to_string(version) + " is not one this server knows " +
                "(it knows up to " + std::to_string(latest) + "); use a newer server";
        RunSql(db, "ROLLBACK", error);
        return false;
    }
    for (int64_t step = version; step < latest; ++step) {
        for (const char* sql : steps[size_t(step)]) {
            if (!RunSql(db, sql, error)) {
                const std::string failed = error;
                RunSql(db, "ROLLBACK", error);
                error = failed;
                return false;
            }
        }
    }
    if (version < latest) {
        ok = sqlite3_prepare_v2(db, "UPDATE schema_version SET version = ?", -1, &statement,
                                nullptr) == SQLITE_OK &&
             sqlite3_bind_int64(statement, 1, latest) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        if (!ok) {
            error = SqliteFault(db, "cannot set the schema version");
            RunSql(db, "ROLLBACK", error);
            return false;
        }
    }
    return RunSql(db, "COMMIT", error);
}
