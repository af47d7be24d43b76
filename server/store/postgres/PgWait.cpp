#include "server/store/postgres/PgWait.h"

#include <poll.h>

#include <cerrno>

namespace {

// 1 when the socket is ready for `events`, 0 at the deadline, -1 on a failure of poll.
int WaitFor(int socket, short events, TPgDeadline deadline) {
    if (socket < 0) return -1;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return 0;
        pollfd wanted{socket, events, 0};
        // Rounded up: poll(…, 0) would spin through the last millisecond.
        const int ready = poll(&wanted, 1, int(left) + 1);
        if (ready > 0) return 1;
        if (ready < 0 && errno != EINTR) return -1;
    }
}

bool Succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

bool AwaitConnection(PGconn* connection, TPgDeadline deadline, bool& late) {
    late = false;
    if (PQstatus(connection) == CONNECTION_BAD) return false;
    // As libpq asks: the first step is taken as if PQconnectPoll had asked to write.
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    for (;;) {
        if (step == PGRES_POLLING_OK) return true;
        if (step == PGRES_POLLING_FAILED) return false;
        const int ready = WaitFor(PQsocket(connection),
                                  step == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline);
        late = ready == 0;
        if (ready <= 0) return false;
        step = PQconnectPoll(connection);
    }
}

TPgResult AwaitResult(PGconn* connection, TPgDeadline deadline, bool& late) {
    late = false;
    // A non-blocking connection may keep part of the statement back; reading meanwhile keeps
    // a server that answers while we still send from waiting for us.
    for (int left = PQflush(connection); left != 0; left = PQflush(connection)) {
        if (left < 0) return TPgResult(nullptr);
        const int ready = WaitFor(PQsocket(connection), POLLIN | POLLOUT, deadline);
        late = ready == 0;
        if (ready <= 0 || !PQconsumeInput(connection)) return TPgResult(nullptr);
    }
    TPgResult kept(nullptr);
    for (;;) {
        while (PQisBusy(connection)) {
            const int ready = WaitFor(PQsocket(connection), POLLIN, deadline);
            late = ready == 0;
            // A connection lost here fails in PQconsumeInput, and says so in PQerrorMessage.
            if (ready <= 0 || !PQconsumeInput(connection)) return TPgResult(nullptr);
        }
        PGresult* next = PQgetResult(connection);
        if (!next) return kept;
        if (kept.Get() && !Succeeded(kept.Get())) {
            PQclear(next);
        } else {
            kept = TPgResult(next);
        }
    }
}

TPgResult ExecBefore(PGconn* connection, const char* sql, TPgDeadline deadline, bool& late) {
    late = false;
    if (!PQsendQuery(connection, sql)) return TPgResult(nullptr);
    return AwaitResult(connection, deadline, late);
}
