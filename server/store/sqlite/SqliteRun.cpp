/*
 * Runs one-off SQL by preparing, stepping and finalizing a statement within one call, and words
 * failures from the connection's last error.
 */
#include "server/store/sqlite/SqliteRun.h"

#include <sqlite3.h>

std::string SqliteFault(sqlite3* db, const std::string& what) {
    return what + ": " + sqlite3_errmsg(db);
}

bool RunSql(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = SqliteFault(db, std::string("cannot prepare ") + sql);
        return false;
    }
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW) result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) {
        error = SqliteFault(db, sql);
        return false;
    }
    return true;
}

bool QuerySqlNumber(sqlite3* db, const char* sql, int64_t& value, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    const bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW;
    if (ok) value = sqlite3_column_int64(statement, 0);
    // After a failed prepare the statement is null, which sqlite3_finalize accepts; `value` then
    // keeps what the caller had in it.
    sqlite3_finalize(statement);
    if (!ok) error = SqliteFault(db, sql);
    return ok;
}
