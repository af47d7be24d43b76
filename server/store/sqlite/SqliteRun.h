#pragma once
// Running a statement on a connection once, as the store's setup, migration and transactions
// do: each says what failed in one line.
#include <cstdint>
#include <string>

struct sqlite3;

// `what` and the connection's last error, as one line.
std::string SqliteFault(sqlite3* db, const std::string& what);

// Runs one statement that returns no rows; false with `error` set.
bool RunSql(sqlite3* db, const char* sql, std::string& error);

// The first column of the first row of `sql`; false with `error` set.
bool QuerySqlNumber(sqlite3* db, const char* sql, int64_t& value, std::string& error);
