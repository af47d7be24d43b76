#pragma once
// The schema of the SQLite store, as an ordered list of migrations: step i brings a database
// from version i to version i + 1. The PostgreSQL store keeps the same schema in its own
// words; a change here is a change there.
#include <string>
#include <vector>

struct sqlite3;

// The season an entry belongs to, as an expression of its time: the year of its December for
// one made from 1 December to the end of February (31 days on, that is January to March),
// NULL for the rest of the year. The index entries_season_best and the season's query share
// it word for word, or SQLite would not use the one for the other.
inline constexpr const char* SQLITE_ENTRY_SEASON =
    "(CASE WHEN strftime('%m', made_at + 2678400, 'unixepoch') <= '03'"
    " THEN CAST(strftime('%Y', made_at + 2678400, 'unixepoch') AS INTEGER) - 1 END)";

// The statements of each step, in order; every step runs in one transaction with the new
// version number.
const std::vector<std::vector<const char*>>& SqliteMigrations();

// Whether the file has the server's schema_version table (false, with `error`, when it
// cannot even be read).
bool HasSqliteSchema(sqlite3* db, std::string& error);

// Brings the file to the latest version; false, with `error`, when a step fails or the file's
// version is newer than this program knows.
bool MigrateSqlite(sqlite3* db, std::string& error);
