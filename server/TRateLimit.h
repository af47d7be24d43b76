#pragma once
// How many submissions one address may make: a bucket per address that holds up to
// `perMinute` submissions and refills at that rate, so a burst of that size is fine and a
// steady flood is cut to the rate. Shared by all threads.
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

  private:
    struct TBucket {
        double Tokens = 0;
        int64_t At = 0;
    };
    // Refills the bucket up to `nowMillis`.
    void Refill(TBucket& bucket, int64_t nowMillis) const;
    // Forgets the addresses whose buckets are full again: they are as good as new.
    void ForgetFull(int64_t nowMillis);

    const int PerMinute;
    std::mutex Mutex;
    std::unordered_map<std::string, TBucket> Buckets;
    size_t ForgetAbove = 4096;
};
