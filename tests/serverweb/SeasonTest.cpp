// Which season a moment belongs to, and which one the page shows outside the winter.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "server/page/CalendarDate.h"
#include "server/page/TSeason.h"

namespace {

struct TSeasonCase {
    const char* What;
    int64_t Now;
    int StartYear;
};

void PrintTo(const TSeasonCase& c, std::ostream* out) {
    *out << c.What;
}

// Seconds since 1970, worked out independently of the code under test.
constexpr int64_t DEC_1_2026 = 1796083200;
// DEC_1_2026 plus 90 days (31 + 31 + 28), which is 7776000 seconds.
constexpr int64_t MAR_1_2027 = 1803859200;
constexpr int64_t FEB_29_2028 = 1835395200;
// 86400 seconds after FEB_29_2028, so the leap day lies wholly between the two.
constexpr int64_t MAR_1_2028 = 1835481600;

// StartYear is the year of the latest 1 December at or before Now. So 1 January 2027 gives 2026,
// and 1 March 2027 still gives 2026, because an ended season stands until the next December. Cases
// a second before a boundary and on it catch a comparison that is off by one.
const TSeasonCase SEASON_CASES[] = {
    {"30 November 23:59:59: still the season before", DEC_1_2026 - 1, 2025},
    {"1 December 00:00: the new season", DEC_1_2026, 2026},
    {"Christmas Eve", DEC_1_2026 + 23 * 86400 + 18 * 3600, 2026},
    {"New Year's Day: the season of the December before", DEC_1_2026 + 31 * 86400, 2026},
    {"28 February 23:59:59, the last second of a common year's season", MAR_1_2027 - 1, 2026},
    {"1 March 00:00: the season just ended stays on show", MAR_1_2027, 2026},
    {"29 February of a leap year belongs to its season", FEB_29_2028 + 12 * 3600, 2027},
    {"1 March after a leap day: the season just ended", MAR_1_2028, 2027},
    {"mid-July: the season that ended last", 1784203200 /* 2026-07-16 12:00 */, 2025},
    {"the last second before 1970: December 1969", -1, 1969},
};

class SeasonCases : public testing::TestWithParam<TSeasonCase> {};

} // namespace

TEST_P(SeasonCases, IsTheSeasonOfItsDecember) {
    const TSeason season = SeasonAround(GetParam().Now);
    EXPECT_EQ(season.StartYear, GetParam().StartYear);
    // From and Until are checked through StartOfDay, whatever the month of Now; the fixed
    // constants are compared in the test of the season's span below.
    EXPECT_EQ(season.From, StartOfDay(GetParam().StartYear, 12, 1));
    EXPECT_EQ(season.Until, StartOfDay(GetParam().StartYear + 1, 3, 1));
}

INSTANTIATE_TEST_SUITE_P(Moments, SeasonCases, testing::ValuesIn(SEASON_CASES));

TEST(Season, SpansDecemberToTheEndOfFebruaryHalfOpen) {
    const TSeason common = SeasonAround(DEC_1_2026);
    EXPECT_EQ(common.From, DEC_1_2026);
    EXPECT_EQ(common.Until, MAR_1_2027);
    EXPECT_EQ(common.Until - common.From, (31 + 31 + 28) * 86400);
    EXPECT_TRUE(common.Contains(DEC_1_2026));
    EXPECT_TRUE(common.Contains(MAR_1_2027 - 1));
    // Until is the first second no longer in the season, so the moment itself is outside while the
    // second before it is inside.
    EXPECT_FALSE(common.Contains(MAR_1_2027));
    EXPECT_FALSE(common.Contains(DEC_1_2026 - 1));

    // 29 February 2028 belongs to the season of December 2027, which is 91 days long instead of
    // 90.
    const TSeason leap = SeasonAround(FEB_29_2028);
    EXPECT_EQ(leap.Until - leap.From, (31 + 31 + 29) * 86400);
    EXPECT_TRUE(leap.Contains(FEB_29_2028));
}

TEST(Season, IsNamedAfterBothYears) {
    EXPECT_EQ(SeasonAround(DEC_1_2026).Name(), "Saison 2026/27");
    EXPECT_EQ(SeasonAround(StartOfDay(2009, 12, 24)).Name(), "Saison 2009/10");
    // January 2100 lies in the season of December 2099. The second year keeps two digits, so 2100
    // gives 00 and not 0.
    EXPECT_EQ(SeasonAround(StartOfDay(2100, 1, 15)).Name(), "Saison 2099/00");
}
