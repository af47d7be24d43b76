// The store over a season: a season's entries written as the server's writer writes them
// (lists of ten, two hundred lists a write), and at each size on the way the time of the
// tables the server reads (the game's best ten, the page's season and all time) and of a
// write, so that what grows with the store shows.
//
//   store_growth DATABASE [ENTRIES [SIZES...]]    (default 1000000; 10000 100000 1000000)
//
// DATABASE is an SQLite file (made anew; it must not exist) or a postgresql:// URL of an empty
// database; with ENTRIES 0 the tables of a store filled before are only read. Each line: the size
// reached, the write's milliseconds per thousand entries since the last size, and the median and
// the longest of 21 readings of each table. The size of the store on disk is the caller's to read
// (bench/server/store_growth.sh).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "server/OpenScoreStore.h"
#include "server/page/TSeason.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LIST_ENTRIES = 10;
constexpr int WRITE_LISTS = 200;
constexpr int READINGS = 21;
constexpr int64_t ALL_FROM = INT64_MIN;
constexpr int64_t ALL_UNTIL = INT64_MAX;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A season's entries: players coming back through the winter, most scores a few thousand
// points and a few far more, every entry made at its own moment of the season so far.
class TSeasonEntries {
  public:
    explicit TSeasonEntries(const TSeason& season, int64_t now)
        : From(season.From), Span(std::max<int64_t>(1, std::min(now, season.Until) - From)) {}

    TStoredEntry Next() {
        TStoredEntry entry;
        const auto player = Random() % 200000;
        entry.Name = "Spieler " + std::to_string(player);
        // Lognormal: the median some 3,000 points, one in a thousand above 60,000.
        const double points = std::exp(8.0 + 1.0 * Normal(Random));
        entry.Score = static_cast<int32_t>(std::min(points, 2.0e9)) + 1;
        entry.Timestamp = static_cast<int32_t>(From + static_cast<int64_t>(Random() % Span));
        entry.UID1 = static_cast<int32_t>(Random());
        entry.UID2 = entry.UID1 + 600000 + static_cast<int32_t>(Random() % 3000000);
        entry.Checksum = static_cast<int32_t>(Random());
        return entry;
    }

  private:
    int64_t From;
    uint64_t Span;
    std::mt19937 Random{1225};
    std::normal_distribution<double> Normal{0.0, 1.0};
};

struct TReading {
    double Median = 0;
    double Longest = 0;
};

template <class Read> TReading Time(Read read) {
    std::vector<double> took;
    for (int i = 0; i < READINGS; ++i) {
        const auto start = Clock::now();
        if (!read()) return {-1, -1};
        took.push_back(MillisSince(start));
    }
    std::sort(took.begin(), took.end());
    return {took[took.size() / 2], took.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_growth DATABASE [ENTRIES [SIZES...]]\n");
        return 2;
    }
    const long total = argc > 2 ? std::atol(argv[2]) : 1000000;
    std::vector<long> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](long s) { return s > total; }),
                sizes.end());
    if (sizes.empty() || sizes.back() != total) sizes.push_back(total);

    std::string error;
    const auto store = OpenScoreStore(argv[1], 60000, error);
    if (!store) {
        std::fprintf(stderr, "store_growth: %s\n", error.c_str());
        return 1;
    }
    const int64_t now = std::time(nullptr);
    const TSeason season = SeasonAround(now);
    TSeasonEntries entries(season, now);

    std::printf("entries  write ms/1000  best 10 ever: median max ms  season 100: median max ms"
                "  best 100 ever: median max ms\n");
    long written = 0;
    for (const long size : sizes) {
        const long before = written;
        double writing = 0;
        while (written < size) {
            std::vector<std::vector<TStoredEntry>> lists;
            for (int list = 0; list < WRITE_LISTS && written < size; ++list) {
                lists.emplace_back();
                for (int i = 0; i < LIST_ENTRIES && written < size; ++i, ++written)
                    lists.back().push_back(entries.Next());
            }
            std::vector<int> stored;
            const auto start = Clock::now();
            if (!store->StoreLists(lists, stored)) {
                std::fprintf(stderr, "store_growth: %s\n", store->LastError().c_str());
                return 1;
            }
            writing += MillisSince(start);
        }
        std::vector<TStoredEntry> rows;
        const TReading game = Time([&] { return store->Best(10, ALL_FROM, ALL_UNTIL, rows); });
        const TReading page =
            Time([&] { return store->Best(100, season.From, season.Until, rows); });
        const TReading ever = Time([&] { return store->Best(100, ALL_FROM, ALL_UNTIL, rows); });
        if (game.Median < 0 || page.Median < 0 || ever.Median < 0) {
            std::fprintf(stderr, "store_growth: %s\n", store->LastError().c_str());
            return 1;
        }
        // ENTRIES 0 only reads: the tables of a store filled before.
        const double perThousand = size > before ? writing * 1000 / double(size - before) : 0;
        std::printf("%7ld  %13.1f  %17.3f %6.3f  %17.3f %6.3f  %19.3f %6.3f\n", size, perThousand,
                    game.Median, game.Longest, page.Median, page.Longest, ever.Median,
                    ever.Longest);
        std::fflush(stdout);
    }
    return 0;
}
