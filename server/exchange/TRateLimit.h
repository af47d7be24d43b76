#pragma once
// How many submissions one address may make: a bucket per address that holds up to
// `perMinute` submissions and refills at that rate, so a burst of that size is fine and a
// steady flood is cut to the rate. Shared by all threads. An IPv6 client counts by its /64:
// one line or one host is handed a whole /64, and picks a new address in it at will.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class TRateLimit {
  public:
    explicit TRateLimit(int perMinute) : PerMinute(perMinute) {}

    // Whether a submission from this address at `nowMillis` (any steady clock) is allowed;
    // an allowed one is counted.
    bool Allow(const std::string& address, int64_t nowMillis);

    // Whose bucket an address draws on: an IPv4 address itself, an IPv6 address its /64
    // network (as "2001:db8:1:2::/64"), anything else as it is.
    static std::string Key(const std::string& address);

  private:
    // Counted in whole numbers, a submission being one minute's worth (60000) of units and
    // each millisecond adding PerMinute of them: no rounding ever loses or gains a submission.
    struct TBucket {
        int64_t Units = 0;
        int64_t At = 0;
    };
    int64_t Capacity() const { return int64_t(PerMinute) * MILLIS_PER_MINUTE; }
    static constexpr int64_t MILLIS_PER_MINUTE = 60000;
    // Refills the bucket up to `nowMillis`.
    void Refill(TBucket& bucket, int64_t nowMillis) const;
    // Forgets the addresses whose buckets are full again: they are as good as new.
    void ForgetFull(int64_t nowMillis);

    const int PerMinute;
    std::mutex Mutex;
    std::unordered_map<std::string, TBucket> Buckets;
    size_t ForgetAbove = 4096;
};
