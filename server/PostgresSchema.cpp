#include "server/PostgresSchema.h"

#include <charconv>
#include <vector>

#include "server/TPgResult.h"

namespace {

// Step i brings the schema from version i to i + 1. A step never changes once released:
// databases in use were made by it. A change of the schema is a new step at the end, made in
// the SQLite store in the same meaning.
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
};

// Any number, as long as it is the same in every server: it names the lock of the schema.
const char* const SCHEMA_LOCK = "SELECT pg_advisory_xact_lock(7170613342597943296)";

bool Run(PGconn* connection, const char* sql, std::string& error) {
    const TPgResult result(PQexec(connection, sql));
    if (result.Ok()) return true;
    error = result.Error(connection);
    return false;
}

// The version the database has; 0 when it has no schema yet.
bool ReadVersion(PGconn* connection, int& version, std::string& error) {
    const TPgResult table(PQexec(connection, "SELECT to_regclass('schema_version') IS NOT NULL"));
    if (!table.Ok()) {
        error = table.Error(connection);
        return false;
    }
    if (std::string(PQgetvalue(table.Get(), 0, 0)) != "t") {
        version = 0;
        return true;
    }
    const TPgResult rows(PQexec(connection, "SELECT version FROM schema_version"));
    if (!rows.Ok()) {
        error = rows.Error(connection);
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

bool Migrate(PGconn* connection, std::string& error) {
    if (!Run(connection, SCHEMA_LOCK, error)) return false;
    int version = 0;
    if (!ReadVersion(connection, version, error)) return false;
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
            if (!Run(connection, sql, error)) {
                error = "schema step " + std::to_string(step + 1) + " failed: " + error;
                return false;
            }
        }
    }
    // The version is constant SQL too: nothing from outside enters these statements.
    const std::string record = (version == 0 ? "INSERT INTO schema_version (version) VALUES ("
                                             : "UPDATE schema_version SET version = (") +
                               std::to_string(latest) + ")";
    return Run(connection, record.c_str(), error);
}

} // namespace

int PostgresSchemaVersion() {
    return static_cast<int>(STEPS.size());
}

bool MigratePostgresSchema(PGconn* connection, std::string& error) {
    if (!Run(connection, "BEGIN", error)) return false;
    if (Migrate(connection, error) && Run(connection, "COMMIT", error)) return true;
    // What went wrong is already in `error`; a failed rollback adds nothing to it.
    PQclear(PQexec(connection, "ROLLBACK"));
    return false;
}
