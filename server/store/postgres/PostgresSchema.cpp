#include "server/store/postgres/PostgresSchema.h"

#include <charconv>
#include <string>
#include <vector>

#include "server/store/postgres/PgWait.h"
#include "server/store/postgres/TPgResult.h"

namespace {

// Step i brings the schema from version i to i + 1. A step never changes once released:
// databases in use were made by it. A change of the schema is a new step at the end, made in
// the SQLite store in the same meaning.
const std::string SEASON_BEST = std::string("CREATE INDEX entries_season_best ON entries"
                                            " (hidden, ") +
                                POSTGRES_ENTRY_SEASON + ", score DESC, id)";
const std::string REPLAYED_SEASON_BEST =
    std::string("CREATE INDEX entries_replayed_season_best ON entries (hidden, replayed, ") +
    POSTGRES_ENTRY_SEASON + ", score DESC, id)";
const std::vector<std::vector<const char*>> STEPS = {
    {
        "CREATE TABLE schema_version (version INTEGER NOT NULL)",
        "CREATE TABLE entries ("
        " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " score INTEGER NOT NULL,"
        " made_at INTEGER NOT NULL," // the entry's Timestamp
        " uid1 INTEGER NOT NULL,"
        " uid2 INTEGER NOT NULL,"
        " checksum INTEGER NOT NULL,"
        " hidden INTEGER NOT NULL DEFAULT 0,"
        " received_at BIGINT NOT NULL," // the server's clock, seconds since 1970
        " UNIQUE (name, score, made_at, uid1, uid2))",
        "CREATE INDEX entries_best ON entries (hidden, score DESC, id)",
    },
    // The season's table finds its few months' entries by their time instead of walking the
    // best of all seasons (as in the SQLite store).
    {
        "CREATE INDEX entries_season ON entries (hidden, made_at)",
    },
    // The entries removed at their players' request, which a game sending one again does not
    // store again (as in the SQLite store). The trigger costs an insert some 3 microseconds
    // (200,000 rows: 0.85 s without, 1.45 s with, on the test's scratch cluster).
    {
        "CREATE TABLE removed_entries ("
        " made_at INTEGER NOT NULL,"
        " score INTEGER NOT NULL,"
        " uid1 INTEGER NOT NULL,"
        " uid2 INTEGER NOT NULL,"
        " PRIMARY KEY (made_at, score, uid1, uid2))",
        "CREATE FUNCTION entries_not_removed() RETURNS trigger LANGUAGE plpgsql AS $$"
        " BEGIN"
        " IF EXISTS (SELECT 1 FROM removed_entries r WHERE r.made_at = NEW.made_at"
        " AND r.score = NEW.score AND r.uid1 = NEW.uid1 AND r.uid2 = NEW.uid2) THEN"
        " RETURN NULL; END IF;"
        " RETURN NEW;"
        " END $$",
        "CREATE TRIGGER entries_not_removed BEFORE INSERT ON entries"
        " FOR EACH ROW EXECUTE FUNCTION entries_not_removed()",
    },
    // The page's season, best first, straight from an index, however big the season and the
    // store (as in the SQLite store).
    {
        SEASON_BEST.c_str(),
    },
    // The replays: a mark per entry, indexes for the best replayed entries of
    // all time and of a season, and the
    // recordings of replayed entries in a table of their own (as in the SQLite store).
    {
        "ALTER TABLE entries ADD COLUMN replayed INTEGER NOT NULL DEFAULT 0",
        "CREATE INDEX entries_replayed ON entries (hidden, replayed, score DESC, id)",
        "CREATE TABLE recordings (entry_id BIGINT PRIMARY KEY REFERENCES entries (id),"
        " recording BYTEA NOT NULL)",
        REPLAYED_SEASON_BEST.c_str(),
    },
};

// Any number, as long as it is the same in every server: it names the lock of the schema.
const char* const SCHEMA_LOCK = "SELECT pg_advisory_xact_lock(7170613342597943296)";

// One connection and how long each of its statements may take.
struct TSchemaConnection {
    PGconn* Connection;
    int TimeoutMillis;
};

TPgResult Exec(const TSchemaConnection& db, const char* sql) {
    bool late = false;
    TPgResult result = ExecBefore(
        db.Connection, sql,
        std::chrono::steady_clock::now() + std::chrono::milliseconds(db.TimeoutMillis), late);
    if (late)
        return TPgResult::Failed("the database did not answer within " +
                                 std::to_string(db.TimeoutMillis) + " ms");
    return result;
}

bool Run(const TSchemaConnection& db, const char* sql, std::string& error) {
    const TPgResult result = Exec(db, sql);
    if (result.Ok()) return true;
    error = result.Error(db.Connection);
    return false;
}

// The version the database has; 0 when it has no schema yet.
bool ReadVersion(const TSchemaConnection& db, int& version, std::string& error) {
    const TPgResult table = Exec(db, "SELECT to_regclass('schema_version') IS NOT NULL");
    if (!table.Ok()) {
        error = table.Error(db.Connection);
        return false;
    }
    if (std::string(PQgetvalue(table.Get(), 0, 0)) != "t") {
        version = 0;
        return true;
    }
    const TPgResult rows = Exec(db, "SELECT version FROM schema_version");
    if (!rows.Ok()) {
        error = rows.Error(db.Connection);
        return false;
    }
    if (PQntuples(rows.Get()) != 1) {
        error = "the table schema_version holds " + std::to_string(PQntuples(rows.Get())) +
                " rows instead of one";
        return false;
    }
    const std::string text = PQgetvalue(rows.Get(), 0, 0);
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (problem != std::errc() || end != text.data() + text.size()) {
        error = "the schema version '" + text + "' is not a number";
        return false;
    }
    return true;
}

bool Migrate(const TSchemaConnection& db, std::string& error) {
    if (!Run(db, SCHEMA_LOCK, error)) return false;
    int version = 0;
    if (!ReadVersion(db, version, error)) return false;
    const int latest = PostgresSchemaVersion();
    if (version > latest) {
        error = "the database has schema version " + std::to_string(version) +
                ", newer than this program knows (" + std::to_string(latest) +
                "): run a newer server";
        return false;
    }
    if (version < 0) {
        error = "the schema version " + std::to_string(version) + " is not valid";
        return false;
    }
    if (version == latest) return true;
    for (size_t step = static_cast<size_t>(version); step < STEPS.size(); ++step) {
        for (const char* sql : STEPS[step]) {
            if (!Run(db, sql, error)) {
                error = "schema step " + std::to_string(step + 1) + " failed: " + error;
                return false;
            }
        }
    }
    // The version is constant SQL too: nothing from outside enters these statements.
    const std::string record = (version == 0 ? "INSERT INTO schema_version (version) VALUES ("
                                             : "UPDATE schema_version SET version = (") +
                               std::to_string(latest) + ")";
    return Run(db, record.c_str(), error);
}

} // namespace

int PostgresSchemaVersion() {
    return static_cast<int>(STEPS.size());
}

bool MigratePostgresSchema(PGconn* connection, int timeoutMillis, std::string& error) {
    const TSchemaConnection db{connection, timeoutMillis};
    if (!Run(db, "BEGIN", error)) return false;
    if (Migrate(db, error) && Run(db, "COMMIT", error)) return true;
    // What went wrong is already in `error`; a failed rollback adds nothing to it.
    Exec(db, "ROLLBACK");
    return false;
}
