/*
 * Grants a submission by taking a token from its address's bucket, which is topped up from the
 * time elapsed whenever it is looked at, so no timer runs. Allow holds the mutex throughout, and
 * Refill and ForgetFull rely on that.
 */
#include "server/TRateLimit.h"

#include <algorithm>

namespace {

constexpr double MILLIS_PER_MINUTE = 60000;

} // namespace

void TRateLimit::Refill(TBucket& bucket, int64_t nowMillis) const {
    // Threads may arrive with slightly older times: those add nothing, and At never moves back, so
    // no interval is credited twice.
    const double elapsed = double(std::max<int64_t>(0, nowMillis - bucket.At));
    // With PerMinute 30, 2000 ms add one token; fractions are kept.
    bucket.Tokens =
        std::min(double(PerMinute), bucket.Tokens + elapsed * PerMinute / MILLIS_PER_MINUTE);
    bucket.At = std::max(bucket.At, nowMillis);
}

void TRateLimit::ForgetFull(int64_t nowMillis) {
    for (auto it = Buckets.begin(); it != Buckets.end();) {
        Refill(it->second, nowMillis);
        if (it->second.Tokens >= PerMinute) {
            it = Buckets.erase(it);
        } else {
            ++it;
        }
    }
    // Many addresses all busy at once: look again only when twice as many are known, so the
    // sweep costs little per submission.
    ForgetAbove = std::max<size_t>(4096, Buckets.size() * 2);
}

bool TRateLimit::Allow(const std::string& address, int64_t nowMillis) {
    const std::lock_guard<std::mutex> lock(Mutex);
    if (Buckets.size() >= ForgetAbove) ForgetFull(nowMillis);
    auto [it, added] = Buckets.try_emplace(address, TBucket{double(PerMinute), nowMillis});
    TBucket& bucket = it->second;
    if (!added) Refill(bucket, nowMillis);
    if (bucket.Tokens < 1) return false;
    bucket.Tokens -= 1;
    return true;
}
