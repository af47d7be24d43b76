// Which windows of time a store reads as one whole season, through the season's index.
#include <gtest/gtest.h>

#include <cstdint>

#include "server/store/SeasonWindow.h"

TEST(SeasonWindow, OnlyFirstDecemberToFirstMarchExactlyIsOneSeason) {
    // Seconds since 1970 in UTC: 1796083200 is 1 December 2026 and 1803859200, 90 days later, 1
    // March 2027. The window from 1 November is 90 days long too, so the length alone cannot
    // decide.
    const struct {
        const char* Why;
        int64_t From, Until;
        // The year of the season's December, not of its March.
        int Year; // 0: not a season
    } cases[] = {
        {"2026/27", 1796083200, 1803859200, 2026},
        {"2023/24, a leap year's February", 1701388800, 1709251200, 2023},
        {"1969/70, before the clock's start", -2678400, 5097600, 1969},
        {"a second late", 1796083201, 1803859200, 0},
        {"a day short", 1796083200, 1803772800, 0},
        {"the March of another year", 1796083200, 1835481600, 0},
        {"1 November", 1793491200, 1801267200, 0},
        {"all time", INT64_MIN, INT64_MAX, 0},
        {"beyond the entries' 32-bit times", 4131302400, 4139078400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        int year = 0;
        EXPECT_EQ(WholeSeason(c.From, c.Until, year), c.Year != 0);
        // What a refused window leaves in year is not tested.
        if (c.Year != 0) {
            EXPECT_EQ(year, c.Year);
        }
    }
}
