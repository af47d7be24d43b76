/*
 * Sorts observations into separate buckets as they arrive and turns them into running totals when
 * they are read. Values stay integers in the unit observed; the division by Per happens on the way
 * out.
 */
#include "server/metrics/THistogram.h"

#include <algorithm>
#include <string>

// Counts is sized from the member Bounds, since the parameter has been moved from; Bounds must
// therefore stay declared before Counts.
THistogram::THistogram(std::vector<int64_t> bounds, double per)
    : Bounds(std::move(bounds)), Per(per),
      Counts(std::make_unique<std::atomic<uint64_t>[]>(Bounds.size() + 1)) {}

void THistogram::Observe(int64_t value) {
    // The first bound not below the value: `le` means at most.
    const size_t at =
        size_t(std::lower_bound(Bounds.begin(), Bounds.end(), value) - Bounds.begin());
    // With bounds 500 and 1000, 500 goes to slot 0, 501 to slot 1 and 1001 to slot 2, the "+Inf"
    // one.
    Counts[at].fetch_add(1, std::memory_order_relaxed);
    Total.fetch_add(value, std::memory_order_relaxed);
}

std::vector<uint64_t> THistogram::Cumulative() const {
    std::vector<uint64_t> counts(Bounds.size() + 1);
    uint64_t running = 0;
    for (size_t at = 0; at < counts.size(); ++at) {
        // Slots 2, 0, 3 become 2, 2, 5.
        running += Counts[at].load(std::memory_order_relaxed);
        counts[at] = running;
    }
    return counts;
}

double THistogram::Sum() const {
    return double(Total.load(std::memory_order_relaxed)) / Per;
}

void THistogram::Write(TMetricsText& text, std::string_view name, std::string_view help) const {
    text.Family(name, help, "histogram");
    const std::vector<uint64_t> counts = Cumulative();
    const std::string bucket = std::string(name) + "_bucket";
    for (size_t at = 0; at < Bounds.size(); ++at) {
        const std::string le = MetricNumber(double(Bounds[at]) / Per);
        text.Sample(bucket, {{"le", le}}, counts[at]);
    }
    text.Sample(bucket, {{"le", "+Inf"}}, counts.back());
    text.Sample(std::string(name) + "_sum", {}, Sum());
    text.Sample(std::string(name) + "_count", {}, counts.back());
}
