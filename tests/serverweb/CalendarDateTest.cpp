// Dates as the page writes them: German order, always UTC.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "server/page/CalendarDate.h"

namespace {

struct TDateCase {
    const char* What;
    int64_t Seconds;
    const char* German;
    const char* Iso;
    const char* Clock;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDateCase. A failing case is then shown by its description instead of its raw bytes.
void PrintTo(const TDateCase& c, std::ostream* out) {
    *out << c.What;
}

// 1798138800 is 23 days and 19 hours after 1796083200, the start of 1 December 2026, hence the
// 24th at 19:00. INT32_MIN is 24855 days and 3:14:08 before 1970, so the day count must round down
// to -24856, which leaves 20:45:52 of that day; rounding towards zero would give the wrong date.
const TDateCase DATE_CASES[] = {
    {"the start of the count", 0, "01.01.1970", "1970-01-01", "00:00"},
    {"Christmas Eve evening", 1798138800, "24.12.2026", "2026-12-24", "19:00"},
    {"the last second of a day stays on it (UTC, not local time)", 1798156799, "24.12.2026",
     "2026-12-24", "23:59"},
    {"a leap day", 1835395200 + 5 * 60, "29.02.2028", "2028-02-29", "00:05"},
    {"the earliest timestamp a game can send", INT32_MIN, "13.12.1901", "1901-12-13", "20:45"},
    {"the latest timestamp a game can send", INT32_MAX, "19.01.2038", "2038-01-19", "03:14"},
    {"past the year 9999: the last day shown", INT64_MAX, "31.12.9999", "9999-12-31", "23:59"},
};

class DateCases : public testing::TestWithParam<TDateCase> {};

} // namespace

TEST_P(DateCases, AreWrittenInGermanOrder) {
    const TCalendarTime time = CalendarTime(GetParam().Seconds);
    EXPECT_EQ(GermanDate(time), GetParam().German);
    EXPECT_EQ(IsoDate(time), GetParam().Iso);
    EXPECT_EQ(GermanClock(time), GetParam().Clock);
}

INSTANTIATE_TEST_SUITE_P(Moments, DateCases, testing::ValuesIn(DATE_CASES));

TEST(CalendarDate, LongDatesNameTheMonthInGerman) {
    EXPECT_EQ(GermanLongDate(CalendarTime(StartOfDay(2026, 12, 1))), "1. Dezember 2026");
    EXPECT_EQ(GermanLongDate(CalendarTime(StartOfDay(2027, 2, 28))), "28. Februar 2027");
    // The day has no leading zero in the long form, unlike the 01.01.1970 of GermanDate.
    EXPECT_EQ(GermanLongDate(CalendarTime(StartOfDay(2027, 3, 9))), "9. März 2027");
    EXPECT_EQ(GermanLongDate(CalendarTime(StartOfDay(2027, 1, 31))), "31. Januar 2027");
}

TEST(CalendarDate, StartOfDayIsMidnightUtc) {
    EXPECT_EQ(StartOfDay(1970, 1, 1), 0);
    EXPECT_EQ(StartOfDay(2026, 12, 1), 1796083200);
    // Days before 1970 count downwards, one day being -86400, and are not clamped to 0.
    EXPECT_EQ(StartOfDay(1969, 12, 31), -86400);
}
