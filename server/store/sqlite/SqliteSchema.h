#pragma once
// The schema of the SQLite store, as an ordered list of migrations: step i brings a database
// from version i to version i + 1. The PostgreSQL store keeps the same schema in its own
// words; a change here is a change there.
#include <string>
#include <vector>

struct sqlite3;

// The statements of each step, in order; every step runs in one transaction with the new
// version number.
const std::vector<std::vector<const char*>>& SqliteMigrations();

// Whether the file has the server's schema_version table (false, with `error`, when it
// cannot even be read).
bool HasSqliteSchema(sqlite3* db, std::string& error);

// Brings the file to the latest version; false, with `error`, when a step fails or the file's
// version is newer than this program knows.
bool MigrateSqlite(sqlite3* db, std::string& error);
