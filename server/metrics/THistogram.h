#pragma once
// A histogram counted from many threads without a lock: each observation adds one to its
// bucket and its value to the sum, both atomics. Buckets are kept apart and added up only
// when the text is written, so a scrape shows them cumulative, as the format wants, with the
// count equal to the "+Inf" bucket even while observations arrive.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "server/metrics/TMetricsText.h"

class THistogram {
  public:
    // `bounds`: the buckets' upper bounds (inclusive), rising, in the unit observed; `per`:
    // how many of those make one of the unit shown (1e6 for microseconds shown as seconds).
    // Divided, not multiplied by a fraction: 2500 / 1e6 is the double nearest 0.0025, and the
    // bucket reads "0.0025".
    THistogram(std::vector<int64_t> bounds, double per = 1);

    void Observe(int64_t value);

    // The counts as a scrape shows them: one per bound and the last for "+Inf", each
    // including those before it.
    std::vector<uint64_t> Cumulative() const;
    // The sum of the observed values, in the unit shown.
    double Sum() const;
    // The family: HELP, TYPE, `name_bucket{le=...}`, `name_sum`, `name_count`.
    void Write(TMetricsText& text, std::string_view name, std::string_view help) const;

  private:
    const std::vector<int64_t> Bounds;
    const double Per;
    const std::unique_ptr<std::atomic<uint64_t>[]> Counts; // one more than Bounds: "+Inf"
    std::atomic<int64_t> Total{0};
};
