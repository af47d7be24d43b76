#pragma once
// Counters told apart by one label whose values are fixed when the set is made (the reasons
// an entry is refused, say): no value a client chose can become a series, and counting is a
// look-up in a short list and an atomic add. A value not in the list counts as "other", so a
// reason added in one place and forgotten in the other still shows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/metrics/TCounter.h"
#include "server/metrics/TMetricsText.h"

class TCounterSet {
  public:
    TCounterSet(std::string label, std::vector<std::string> values);

    void Add(std::string_view value, uint64_t count = 1);
    uint64_t Value(std::string_view value) const;
    // Every value's sample, those never counted too (at 0, so that an alert on a rise has a
    // series from the start), "other" last.
    void Write(TMetricsText& text, std::string_view name, std::string_view help) const;

  private:
    size_t IndexOf(std::string_view value) const;

    const std::string Label;
    std::vector<std::string> Values; // "other" last
    std::unique_ptr<TCounter[]> Counts;
};
