#include "server/store/SeasonWindow.h"

namespace {

constexpr int64_t DAY = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

} // namespace

bool WholeSeason(int64_t from, int64_t until, int& startYear) {
    // Entries carry 32-bit times: a season beyond them is no season of the store's.
    if (from < INT32_MIN || from > INT32_MAX || from % DAY != 0) return false;
    // The year of `from`: within a day of 1 December of it, or of none.
    const int64_t days = from / DAY;
    int64_t year = 1970 + days / 365;
    while (DaysFromCivil(year, 1, 1) > days) --year;
    while (DaysFromCivil(year + 1, 1, 1) <= days) ++year;
    if (DaysFromCivil(year, 12, 1) != days) return false;
    if (until != DaysFromCivil(year + 1, 3, 1) * DAY) return false;
    startYear = static_cast<int>(year);
    return true;
}
