/*
 * Passes request lines straight on, or counts them and logs the refused ones until a summary takes
 * the counts.
 */
#include "server/listener/TRequestLog.h"

#include "server/log/ServerLog.h"

void TRequestLog::Request(const std::string& line, bool refused) {
    if (!RefusalsOnly) {
        LogLine(line);
        return;
    }
    ++Requests;
    if (!refused) return;
    ++Refused;
    LogLine(line);
}

std::string TRequestLog::TakeSummary(const std::string& when) {
    if (!RefusalsOnly) return "";
    // The exchange reads and zeroes in one step, so a request counted meanwhile by another thread
    // is not lost.
    const uint64_t requests = Requests.exchange(0);
    // A refusal counted just in between is in this summary and its request in the next.
    const uint64_t refused = Refused.exchange(0);
    return "served " + WithThousands(requests) + (requests == 1 ? " request" : " requests") + " " +
           when + ", " + WithThousands(refused) + " refused";
}

std::string WithThousands(uint64_t number) {
    std::string digits = std::to_string(number);
    // 1234567 gets a comma at 4, then at 1.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}
