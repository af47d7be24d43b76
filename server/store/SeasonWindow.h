#pragma once
// Whether a window of time asked of a store is one whole season, 1 December 00:00 UTC to
// 1 March 00:00 UTC (the page's season): the stores keep an index of each season's entries by
// score, which gives its best in as many rows as are asked for, however big the season or the
// store, and find a season's entries by the same expression of their time.
#include <cstdint>

// True, with the year of its December, when [from, until) is exactly one season.
bool WholeSeason(int64_t from, int64_t until, int& startYear);
