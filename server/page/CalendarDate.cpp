/*
 * Turns seconds since 1970 into calendar fields and back with the chrono calendar types, and
 * writes the fields as text. The formatting functions do not check their input: they count on
 * fields in the ranges that CalendarTime produces.
 */
#include "server/page/CalendarDate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

// 0001-01-01 00:00 and 9999-12-31 23:59:59: four-digit years keep every date the same width,
// and the calendar types cannot hold much more anyway.
constexpr int64_t EARLIEST = -62135596800;
constexpr int64_t LATEST = 253402300799;

const char* const MONTH_NAMES[12] = {"Januar",    "Februar", "März",     "April",
                                     "Mai",       "Juni",    "Juli",     "August",
                                     "September", "Oktober", "November", "Dezember"};

} // namespace

TCalendarTime CalendarTime(int64_t seconds) {
    // Clamped before any calendar arithmetic, so that the year always lies between 1 and 9999.
    const sys_seconds moment{std::chrono::seconds{std::clamp(seconds, EARLIEST, LATEST)}};
    // Rounds down, also before 1970: -1 second belongs to 31 December 1969 at 23:59. Rounding
    // towards zero would give 1 January 1970 and a negative time of day.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss clock{moment - day};
    TCalendarTime time;
    time.Year = static_cast<int>(date.year());
    time.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.Hour = static_cast<int>(clock.hours().count());
    time.Minute = static_cast<int>(clock.minutes().count());
    return time;
}

// The month must be 1 to 12. A day past the month's end runs on into the next: 30 February 2026
// gives 2 March.
int64_t StartOfDay(int year, int month, int day) {
    const sys_days date{std::chrono::year{year} / static_cast<unsigned>(month) /
                        static_cast<unsigned>(day)};
    return duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
}

std::string GermanDate(const TCalendarTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", time.Day, time.Month, time.Year);
    return text;
}

std::string IsoDate(const TCalendarTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.Year, time.Month, time.Day);
    return text;
}

std::string GermanLongDate(const TCalendarTime& time) {
    // Month 1 gives index 0 and month 12 gives 11; the remainder keeps a month of 0 inside the
    // array too.
    return std::to_string(time.Day) + ". " + MONTH_NAMES[(time.Month + 11) % 12] + " " +
           std::to_string(time.Year);
}

std::string GermanClock(const TCalendarTime& time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time.Hour, time.Minute);
    return text;
}
