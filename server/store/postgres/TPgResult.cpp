/*
 * Judges one libpq result and finds the words for its failure. A missing PGresult counts as
 * failed, with an empty State. Error prefers the stored reason, then the result's message, then
 * the connection's.
 */
#include "server/store/postgres/TPgResult.h"

#include <utility>

TPgResult TPgResult::Failed(std::string why) {
    TPgResult result(nullptr);
    result.Why = std::move(why);
    return result;
}

bool TPgResult::Ok() const {
    const ExecStatusType status = Result ? PQresultStatus(Result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string TPgResult::State() const {
    const char* state = Result ? PQresultErrorField(Result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::string TPgResult::Error(PGconn* connection) const {
    if (!Why.empty()) return Why;
    const char* message = Result ? PQresultErrorMessage(Result.get()) : "";
    if (*message == '\0') message = PQerrorMessage(connection);
    return OneLine(message);
}

std::string OneLine(const std::string& text) {
    std::string line;
    bool pendingBreak = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            // The break is only noted here and written before the next visible character, so line
            // ends at the start or end of the text leave no trace: "failed\n\tretry\n" gives
            // "failed; retry".
            pendingBreak = !line.empty();
        } else if (pendingBreak && (c == '\t' || c == ' ')) {
            // The indentation of a continued line.
        } else {
            if (pendingBreak) line += "; ";
            pendingBreak = false;
            line += c;
        }
    }
    return line;
}
