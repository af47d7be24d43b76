#pragma once
// The text a Prometheus server scrapes (its exposition format 0.0.4), written by hand: a family
// is its HELP and TYPE lines followed by its samples, one a line, `name{label="value"} number`.
// The few rules a scraper is strict about are kept here in one place: HELP text escapes the
// backslash and the line feed, a label value the double quote too; numbers are exact for
// counts and "+Inf" for the last bucket of a histogram.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TLabels = std::vector<std::pair<std::string_view, std::string_view>>;

class TMetricsText {
  public:
    // The content type a scraper expects for this format.
    static constexpr const char* CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

    // Begins a family; `type` is "counter", "gauge" or "histogram".
    void Family(std::string_view name, std::string_view help, std::string_view type);
    void Sample(std::string_view name, const TLabels& labels, uint64_t value);
    void Sample(std::string_view name, const TLabels& labels, double value);
    // A family of one sample without labels.
    template <typename TValue>
    void Single(std::string_view name, std::string_view help, std::string_view type, TValue value) {
        Family(name, help, type);
        Sample(name, {}, value);
    }

    const std::string& Text() const { return Out; }

  private:
    void Head(std::string_view name, const TLabels& labels);
    std::string Out;
};

// The HELP text: `\` as `\\`, a line feed as `\n`.
std::string EscapeHelp(std::string_view text);
// A label value: `\` as `\\`, `"` as `\"`, a line feed as `\n`.
std::string EscapeLabelValue(std::string_view text);
// A sample's number: the shortest text that reads back as the same double; "+Inf", "-Inf",
// "NaN".
std::string MetricNumber(double value);
