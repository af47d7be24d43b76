#pragma once
// A count that only grows, added to from any thread without a lock.
#include <atomic>
#include <cstdint>

class TCounter {
  public:
    void Add(uint64_t count = 1) { Count.fetch_add(count, std::memory_order_relaxed); }
    uint64_t Value() const { return Count.load(std::memory_order_relaxed); }

  private:
    std::atomic<uint64_t> Count{0};
};
