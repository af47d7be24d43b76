#pragma once
// libpq's calls that wait for the database, given up at a deadline. A database server that
// has stopped (SIGSTOP, a frozen machine, a cut network) answers nothing and enforces none of
// its own time-outs, and libpq's blocking calls would wait for it as long as the kernel keeps
// the connection open.
#include <libpq-fe.h>

#include <chrono>

#include "server/store/postgres/TPgResult.h"

using TPgDeadline = std::chrono::steady_clock::time_point;

// Waits for the connection PQconnectStartParams began. False when it failed (the reason in
// PQerrorMessage) or the deadline passed first (`late`).
bool AwaitConnection(PGconn* connection, TPgDeadline deadline, bool& late);

// Waits for the results of what was just sent (PQsendQuery and its kin): the last one, or the
// first that failed, as PQexec gives them. At the deadline, a result without a PGresult and
// `late` set: the connection is then mid-statement and of no further use.
TPgResult AwaitResult(PGconn* connection, TPgDeadline deadline, bool& late);

// PQexec with a deadline.
TPgResult ExecBefore(PGconn* connection, const char* sql, TPgDeadline deadline, bool& late);
