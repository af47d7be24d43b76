#include "server/exchange/TRateLimit.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

std::string TRateLimit::Key(const std::string& address) {
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address_v6(address, error);
    if (error) return address;
    if (parsed.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed).to_string();
    auto bytes = parsed.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

void TRateLimit::Refill(TBucket& bucket, int64_t nowMillis) const {
    // A clock that went back adds nothing; a long pause no more than a full bucket.
    const int64_t elapsed =
        std::min(std::max<int64_t>(0, nowMillis - bucket.At), MILLIS_PER_MINUTE);
    bucket.Units = std::min(Capacity(), bucket.Units + elapsed * PerMinute);
    bucket.At = std::max(bucket.At, nowMillis);
}

void TRateLimit::ForgetFull(int64_t nowMillis) {
    for (auto it = Buckets.begin(); it != Buckets.end();) {
        Refill(it->second, nowMillis);
        if (it->second.Units >= Capacity()) {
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
    auto [it, added] = Buckets.try_emplace(Key(address), TBucket{Capacity(), nowMillis});
    TBucket& bucket = it->second;
    if (!added) Refill(bucket, nowMillis);
    if (bucket.Units < MILLIS_PER_MINUTE) return false;
    bucket.Units -= MILLIS_PER_MINUTE;
    return true;
}
