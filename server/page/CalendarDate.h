#pragma once
// Calendar dates as the page shows them, always in UTC: the server does not know where its
// readers live, and an entry's moment is stored in UTC.
#include <cstdint>
#include <string>

struct TCalendarTime {
    int Year = 1970;
    int Month = 1; // 1 to 12
    int Day = 1;   // 1 to 31
    int Hour = 0;
    int Minute = 0;
};

// The UTC calendar time of `seconds` since 1970; moments before the year 1 or after 9999 are
// taken as the nearest one inside.
TCalendarTime CalendarTime(int64_t seconds);
// Seconds since 1970 at 00:00 UTC of the given day.
int64_t StartOfDay(int year, int month, int day);

// "24.12.2026"
std::string GermanDate(const TCalendarTime& time);
// "2026-12-24", for machines (the datetime attribute of <time>)
std::string IsoDate(const TCalendarTime& time);
// "1. Dezember 2026"
std::string GermanLongDate(const TCalendarTime& time);
// "09:05"
std::string GermanClock(const TCalendarTime& time);
