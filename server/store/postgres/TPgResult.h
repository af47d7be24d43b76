#pragma once
// One result of libpq, freed when it goes out of scope, so that no way out of a query (the
// failing ones included) leaks it; and libpq's messages made into one line for LastError.
#include <libpq-fe.h>

#include <memory>
#include <string>

class TPgResult {
  public:
    explicit TPgResult(PGresult* result) : Result(result, PQclear) {}
    // A failure of our own, where libpq has no result to give (the database did not answer).
    static TPgResult Failed(std::string why);

    PGresult* Get() const { return Result.get(); }
    // The statement did what was asked: rows for a query, done for a command.
    bool Ok() const;
    // The SQLSTATE of a failure ("40P01" for a deadlock), empty when there is none.
    std::string State() const;
    // What failed, on one line: the result's message, else the connection's (libpq gives no
    // result at all when the connection is gone).
    std::string Error(PGconn* connection) const;

  private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> Result;
    std::string Why;
};

// libpq's messages span lines ("...failed: Connection refused\n\tIs the server running...").
std::string OneLine(const std::string& text);
