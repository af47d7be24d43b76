#include "server/exchange/GameScoreBound.h"

#include <cmath>

namespace {

// Why the bound is what it is, rule by rule (docs/SERVER.md repeats it for operators):
//
// - Points come only from a gift that lands on the house whose light shows its colour: the
//   truncation of (50 - |x - centre|) * 2 * |20 * xSpeed| * Bonus. The accuracy term is 100
//   at most, Bonus 1.2 at most (the top track), and xSpeed is the sled's launch speed.
// - A launch is tried every 2000 ms from the game's reset on, the first one 2000 ms after it,
//   so a game of L ms has launched at most L / 2000 sleds; one more is allowed because the
//   launch clock is read at the start of the reset's frame, a little before the game's start
//   is, and one more as a margin. Several sleds in the sky at once change nothing: each
//   carries one gift, and each gift lands once.
// - The k-th sled flies at (19 + 7.2 * sqrt(k - 1 + 33)) * r / 1000 px/ms with r below 1.7,
//   so no gift of the game is faster than the last sled's top speed.
// - A hit may complete a light pattern worth 5 * 100 at most. A pattern needs all five marks
//   again after one was paid, so real games get it once in five hits at best; every hit is
//   allowed it here.
// - Practice games never reach the table, and the game's start and end are taken when a
//   scored game starts and when it runs out of orders, so nothing else adds to the score.
//
// The bound grows a little faster than the length, as the sleds do: about 0.49 points per
// millisecond at 5 minutes (2.1 times what a flawless player gets), 0.92 at an hour (1.8
// times).
constexpr int64_t LAUNCH_INTERVAL_MS = 2000;
constexpr int64_t EXTRA_LAUNCHES = 2;
constexpr double SPEED_BASE = 19;
constexpr double SPEED_PER_GIFT = double(7.2f);
constexpr double SPEED_SPREAD = double(1.7f); // r is drawn below it
constexpr double GIFTS_BEFORE_START = 33;
constexpr double MOST_ACCURACY = 100;
constexpr double SPEED_FACTOR = 20;
constexpr double MOST_HEIGHT_BONUS = double(1.2f);
constexpr double MOST_PATTERN_POINTS = 5 * 100;

} // namespace

int64_t GameLengthMillis(int32_t startMillis, int32_t endMillis) {
    const uint32_t difference = uint32_t(endMillis) - uint32_t(startMillis);
    return int64_t(int32_t(difference));
}

int64_t MostGamePoints(int64_t lengthMillis) {
    if (lengthMillis < 0) return 0;
    const int64_t launches = lengthMillis / LAUNCH_INTERVAL_MS + EXTRA_LAUNCHES;
    const double fastest =
        (SPEED_BASE + SPEED_PER_GIFT * std::sqrt(double(launches - 1) + GIFTS_BEFORE_START)) *
        SPEED_SPREAD / 1000;
    const double mostPerHit =
        MOST_ACCURACY * SPEED_FACTOR * fastest * MOST_HEIGHT_BONUS + MOST_PATTERN_POINTS;
    return int64_t(std::ceil(double(launches) * mostPerHit));
}
