#pragma once
// Where the request lines go: every one (the default), or at load, when one line per request
// is more than the journal keeps (some thousands a second), only the refusals and errors,
// with the rest counted and summed up in one line now and then.
#include <atomic>
#include <cstdint>
#include <string>

class TRequestLog {
  public:
    explicit TRequestLog(bool refusalsOnly) : RefusalsOnly(refusalsOnly) {}

    // One request's line; `refused` for a status of 400 and above, or a request that ended
    // without one (dropped, unsent).
    void Request(const std::string& line, bool refused);
    // The counts since the last summary, as one line, and counting begins anew; "" when
    // every line is logged anyway. `when` names the time it covers ("in the last minute").
    std::string TakeSummary(const std::string& when);

  private:
    const bool RefusalsOnly;
    std::atomic<uint64_t> Requests{0};
    std::atomic<uint64_t> Refused{0};
};

// 41230 as "41,230".
std::string WithThousands(uint64_t number);
