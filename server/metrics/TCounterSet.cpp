/*
 * Keeps the label values and their counters in two parallel arrays. Adding and reading both find
 * their counter through IndexOf, while Write walks the arrays in order.
 */
#include "server/metrics/TCounterSet.h"

#include <algorithm>

namespace {

const std::string OTHER = "other";

} // namespace

TCounterSet::TCounterSet(std::string label, std::vector<std::string> values)
    : Label(std::move(label)), Values(std::move(values)) {
    // Must come before Counts is allocated, so that "other" has a counter too.
    if (std::find(Values.begin(), Values.end(), OTHER) == Values.end()) Values.push_back(OTHER);
    Counts = std::make_unique<TCounter[]>(Values.size());
}

size_t TCounterSet::IndexOf(std::string_view value) const {
    for (size_t at = 0; at < Values.size(); ++at)
        if (Values[at] == value) return at;
    // The constructor made sure "other" is in the list, so this index is always within Counts.
    return size_t(std::find(Values.begin(), Values.end(), OTHER) - Values.begin());
}

void TCounterSet::Add(std::string_view value, uint64_t count) {
    Counts[IndexOf(value)].Add(count);
}

uint64_t TCounterSet::Value(std::string_view value) const {
    return Counts[IndexOf(value)].Value();
}

void TCounterSet::Write(TMetricsText& text, std::string_view name, std::string_view help) const {
    text.Family(name, help, "counter");
    for (size_t at = 0; at < Values.size(); ++at)
        text.Sample(name, {{Label, Values[at]}}, Counts[at].Value());
}
