// The text a Prometheus server scrapes: what its parser is strict about (escapes, numbers,
// cumulative buckets ending in +Inf, a count equal to that bucket) and the counts themselves,
// added from many threads at once without a lock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "server/metrics/TCounterSet.h"
#include "server/metrics/THistogram.h"
#include "server/metrics/TMetricsText.h"
#include "server/metrics/TServerMetrics.h"

// Checks the metrics output from the bottom up: escaping and number writing first, then one family
// written through TMetricsText, then the histogram and the counters, and last the page that
// TServerMetrics renders from its own counts and the gauges handed to it. Up to the counter set,
// written output is compared as one whole string, so a changed order, space or line end fails too.
// The page is searched for single lines instead, which leaves its other lines free to change. The
// tests build their own objects, so no count carries over from one to the next.
TEST(MetricsText, EscapesWhatTheFormatWantsEscapedAndNothingElse) {
    // Help and Label differ only where the text has a double quote. In the case with all three,
    // the input is 3 characters long, the help text 5 and the label value 6. It also pins the
    // order of the replacements: doubling backslashes after the other two steps would double the
    // ones those steps had just added.
    const struct {
        const char* Why;
        std::string Text, Help, Label;
    } cases[] = {
        {"plain text", "entries stored", "entries stored", "entries stored"},
        {"a backslash", "a\\b", "a\\\\b", "a\\\\b"},
        {"a line feed", "one\ntwo", "one\\ntwo", "one\\ntwo"},
        // In HELP a double quote is itself; in a label value it would end the value.
        {"a double quote", "say \"hi\"", "say \"hi\"", "say \\\"hi\\\""},
        {"all at once, a backslash before a quote", "\\\"\n", "\\\\\"\\n", "\\\\\\\"\\n"},
        {"UTF-8 as it is", "J\u00e4ger", "J\u00e4ger", "J\u00e4ger"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeHelp(c.Text), c.Help) << c.Why;
        EXPECT_EQ(EscapeLabelValue(c.Text), c.Label) << c.Why;
    }
}

// The comparison is between texts and not values, so NaN, which is equal to nothing, is checked
// like the rest. Whole numbers carry no decimal point, and an exponent is fine where it is the
// shorter form: 1e+20 takes 5 characters, the digits written out 21.
TEST(MetricsText, WritesNumbersAScraperReadsBackExactly) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {4096, "4096"},
        {0.0005, "0.0005"}, // not 5e-04: a bucket's bound reads as it was meant
        {2500 / 1e6, "0.0025"},
        {1.5, "1.5"},
        {-2, "-2"},
        {1e20, "1e+20"},
        {std::numeric_limits<double>::infinity(), "+Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(MetricNumber(c.Value), c.Text) << c.Text;
}

TEST(MetricsText, AFamilyIsItsHelpItsTypeAndItsSamples) {
    TMetricsText text;
    text.Family("glitzerpost_things_total", "Things\nand \\ more.", "counter");
    // Labels keep the order they are given in, and the quote in the first value must come out
    // escaped. The next sample has no labels and so must be written without braces. Between them
    // the two cover a whole count and a fraction.
    text.Sample("glitzerpost_things_total", {{"kind", "a\"b"}, {"where", "x"}}, uint64_t(3));
    text.Sample("glitzerpost_things_total", {}, 0.25);
    EXPECT_EQ(text.Text(), "# HELP glitzerpost_things_total Things\\nand \\\\ more.\n"
                           "# TYPE glitzerpost_things_total counter\n"
                           "glitzerpost_things_total{kind=\"a\\\"b\",where=\"x\"} 3\n"
                           "glitzerpost_things_total 0.25\n");
}

TEST(Histogram, BucketsAreCumulativeWithBoundsIncludedAndEndInInf) {
    // Bounds and observations are whole microseconds; the second argument is the divisor that
    // turns them into the seconds written out, so 1000 becomes le="0.001".
    THistogram histogram({1000, 5000, 10000}, 1e6);
    // On a bound counts in that bucket (le: at most), past the last only in +Inf.
    for (const int64_t micros : {0, 1000, 1001, 5000, 7000, 10000, 10001, 2000000})
        histogram.Observe(micros);
    // The eight values fall two to a bucket: 0 and 1000, 1001 and 5000, 7000 and 10000, then 10001
    // and 2000000 past the last bound. Added up from the left that gives 2, 4, 6, 8.
    EXPECT_EQ(histogram.Cumulative(), (std::vector<uint64_t>{2, 4, 6, 8}));
    // The observations add up to 2034002 microseconds, divided by 1e6.
    EXPECT_DOUBLE_EQ(histogram.Sum(), 2.034002);
    TMetricsText text;
    histogram.Write(text, "glitzerpost_wait_seconds", "Waits.");
    EXPECT_EQ(text.Text(), "# HELP glitzerpost_wait_seconds Waits.\n"
                           "# TYPE glitzerpost_wait_seconds histogram\n"
                           "glitzerpost_wait_seconds_bucket{le=\"0.001\"} 2\n"
                           "glitzerpost_wait_seconds_bucket{le=\"0.005\"} 4\n"
                           "glitzerpost_wait_seconds_bucket{le=\"0.01\"} 6\n"
                           "glitzerpost_wait_seconds_bucket{le=\"+Inf\"} 8\n"
                           "glitzerpost_wait_seconds_sum 2.034002\n"
                           "glitzerpost_wait_seconds_count 8\n");
}

TEST(Histogram, AnEmptyOneShowsEveryBucketAtZero) {
    // Two bounds make three buckets, the last being +Inf. The object is const, so reading it must
    // not need to change it.
    const THistogram histogram({1, 2});
    EXPECT_EQ(histogram.Cumulative(), (std::vector<uint64_t>{0, 0, 0}));
    EXPECT_EQ(histogram.Sum(), 0);
}

TEST(Histogram, CountsFromManyThreadsLoseNothing) {
    THistogram histogram({10, 100});
    TCounter counter;
    constexpr int THREADS = 8, EACH = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < EACH; ++i) {
                // Both values lie within the bounds: 5 counts from the first bucket on, 50 from
                // the second.
                histogram.Observe(i % 3 == 0 ? 5 : 50);
                counter.Add();
            }
        });
    }
    // The totals are exact only once every thread has finished, so nothing is read before the
    // joins.
    for (std::thread& thread : threads) thread.join();
    const std::vector<uint64_t> counts = histogram.Cumulative();
    // Each thread observes 5 for i = 0, 3, ... 19998, which is 6667 times; adding 2 before
    // dividing rounds 20000 / 3 up. Eight threads make 53336 of the 160000 observations, and the
    // sum is 53336 * 5 + 106664 * 50 = 5599880.
    const uint64_t small = uint64_t(THREADS) * ((EACH + 2) / 3);
    EXPECT_EQ(counts[0], small);
    EXPECT_EQ(counts[2], uint64_t(THREADS) * EACH);
    EXPECT_EQ(counter.Value(), uint64_t(THREADS) * EACH);
    EXPECT_DOUBLE_EQ(histogram.Sum(), double(small * 5 + (uint64_t(THREADS) * EACH - small) * 50));
}

TEST(CounterSet, AValueNotListedCountsAsOtherAndEveryValueShowsFromTheStart) {
    // "other" is not passed in; the set adds it itself and writes it after the listed values.
    // Folding unknown values into it keeps the number of series fixed, whatever callers pass to
    // Add.
    TCounterSet set("reason", {"checksum", "empty_name"});
    set.Add("checksum");
    set.Add("a reason nobody listed", 2);
    EXPECT_EQ(set.Value("checksum"), 1u);
    EXPECT_EQ(set.Value("other"), 2u);
    TMetricsText text;
    set.Write(text, "glitzerpost_refused_total", "Refused.");
    EXPECT_EQ(text.Text(), "# HELP glitzerpost_refused_total Refused.\n"
                           "# TYPE glitzerpost_refused_total counter\n"
                           "glitzerpost_refused_total{reason=\"checksum\"} 1\n"
                           "glitzerpost_refused_total{reason=\"empty_name\"} 0\n"
                           "glitzerpost_refused_total{reason=\"other\"} 2\n");
}

// Unlike the counter set, a pair of route and status gets its line only after its first request. A
// status outside the known ones becomes "other" and 0 becomes "none", so odd replies cannot add
// ever more series.
TEST(ServerMetrics, RequestsShowByRouteAndStatusOnceSeen) {
    TServerMetrics metrics({"checksum"}, {"rate_limit"});
    metrics.Request(TRoute::Game, 200);
    metrics.Request(TRoute::Game, 200);
    metrics.Request(TRoute::Page, 418); // a status not listed
    metrics.Request(TRoute::None, 0);   // ended without a reply
    const std::string text = metrics.Render({});
    // The line feed belongs to the searched text: without it a count of 20 or 21 would match as
    // well.
    EXPECT_NE(text.find("glitzerpost_requests_total{route=\"game\",status=\"200\"} 2\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("glitzerpost_requests_total{route=\"page\",status=\"other\"} 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("glitzerpost_requests_total{route=\"none\",status=\"none\"} 1\n"),
              std::string::npos);
    EXPECT_EQ(text.find("route=\"asset\""), std::string::npos) << "a pair never seen shows";
    // The size is left out while it is not known, not shown as a made-up 0.
    EXPECT_EQ(text.find("glitzerpost_database_bytes"), std::string::npos);
    TServerGauges gauges;
    gauges.DatabaseBytes = 28672;
    // False is a known state and shows as 0, while a size that was never set leaves its line out.
    gauges.Ready = false;
    const std::string measured = metrics.Render(gauges);
    EXPECT_NE(measured.find("glitzerpost_database_bytes 28672\n"), std::string::npos);
    EXPECT_NE(measured.find("glitzerpost_ready 0\n"), std::string::npos);
}
