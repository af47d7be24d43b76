#pragma once
// The online table's season: the winter from 1 December to the end of February, the months the
// game is played in. Between seasons the one that ended last stays on show, so that its
// winners keep their places for the whole year instead of the page showing an empty table
// from March to November.
#include <cstdint>
#include <string>

struct TSeason {
    int StartYear = 0; // the year of its December
    int64_t From = 0;  // 1 December of StartYear, 00:00 UTC
    int64_t Until = 0; // 1 March of the next year, 00:00 UTC: the first moment after it

    // Whether an entry made at `moment` belongs to it (the store's [from, until) too).
    bool Contains(int64_t moment) const { return moment >= From && moment < Until; }
    // "Saison 2026/27"
    std::string Name() const;
};

// The season running at `now`, or, from March to November, the one that ended last.
TSeason SeasonAround(int64_t now);
