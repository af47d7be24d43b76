/*
 * Appends a scrape's text to one string, in the order of the calls: Family first, then that
 * family's samples. Both Sample overloads let Head write the name and labels and differ in how
 * they write the number. Help texts and label values are escaped on the way in; names and label
 * keys go in as given.
 */
#include "server/metrics/TMetricsText.h"

#include <charconv>
#include <cmath>

namespace {

// With `quote` the double quote is escaped as well, which label values need because they stand
// between quotes.
std::string Escaped(std::string_view text, bool quote) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' && quote) {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string EscapeHelp(std::string_view text) {
    return Escaped(text, false);
}

std::string EscapeLabelValue(std::string_view text) {
    return Escaped(text, true);
}

std::string MetricNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Plain decimals where they stay short ("0.0005", not "5e-04": a bucket's `le` reads as
    // it was meant), the shortest form beyond.
    const double size = std::fabs(value);
    // So 0.0005 is written plainly, while 1e15 comes out as "1e+15". Zero is named apart because
    // it lies below the lower limit.
    const bool plain = size == 0 || (size >= 1e-6 && size < 1e15);
    char digits[400];
    const auto [end, error] =
        plain ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
              : std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no closing null, so the string is made from the two pointers.
    return error == std::errc() ? std::string(digits, end) : "NaN";
}

void TMetricsText::Family(std::string_view name, std::string_view help, std::string_view type) {
    Out.append("# HELP ").append(name).append(" ").append(EscapeHelp(help)).append("\n");
    Out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void TMetricsText::Head(std::string_view name, const TLabels& labels) {
    Out.append(name);
    if (!labels.empty()) {
        Out += '{';
        for (size_t at = 0; at < labels.size(); ++at) {
            if (at > 0) Out += ',';
            Out.append(labels[at].first).append("=\"");
            Out.append(EscapeLabelValue(labels[at].second)).append("\"");
        }
        Out += '}';
    }
    Out += ' ';
}

// Counts stay integers here, as a double would round some above 2^53. A plain int fits both
// overloads equally well and does not compile, so callers convert first.
void TMetricsText::Sample(std::string_view name, const TLabels& labels, uint64_t value) {
    Head(name, labels);
    Out.append(std::to_string(value)).append("\n");
}

void TMetricsText::Sample(std::string_view name, const TLabels& labels, double value) {
    Head(name, labels);
    Out.append(MetricNumber(value)).append("\n");
}
