#include "server/page/TSeason.h"

#include "server/page/CalendarDate.h"

std::string TSeason::Name() const {
    const int nextYear = (StartYear + 1) % 100;
    return "Saison " + std::to_string(StartYear) + "/" + (nextYear < 10 ? "0" : "") +
           std::to_string(nextYear);
}

TSeason SeasonAround(int64_t now) {
    const TCalendarTime time = CalendarTime(now);
    // January and February belong to the season of the December before; so, until the next
    // December, do the months after it.
    TSeason season;
    season.StartYear = time.Month == 12 ? time.Year : time.Year - 1;
    season.From = StartOfDay(season.StartYear, 12, 1);
    // Counting to the first of March leaves the length of February to the calendar.
    season.Until = StartOfDay(season.StartYear + 1, 3, 1);
    return season;
}
