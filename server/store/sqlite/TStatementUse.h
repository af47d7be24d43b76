#pragma once
// Resets a statement when the scope ends, so the next use starts clean and a read does not
// hold its lock.
#include <sqlite3.h>

class TStatementUse {
  public:
    explicit TStatementUse(sqlite3_stmt* statement) : Statement(statement) {}
    ~TStatementUse() {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
    TStatementUse(const TStatementUse&) = delete;
    TStatementUse& operator=(const TStatementUse&) = delete;

  private:
    sqlite3_stmt* Statement;
};
