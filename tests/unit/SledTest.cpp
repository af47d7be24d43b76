// Sleds: launches, tracks, speed, clicks, drawing and leaving the sky.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

constexpr int QUIET = FULLY_IN + 5; // fully shown, before the first launch

// Sleds that hardly move stay in the sky as long as a test needs them.
void Crawl() {
    // At 1e-6 pixels a millisecond a sled moves 0.00001 pixels in a 10 ms frame; the sign stays,
    // so it keeps its direction.
    SledList->ForEach([](TSled& sled) { sled.Speed = sled.Speed < 0 ? -1e-6 : 1e-6; });
}

} // namespace

// Attempts come every 200 frames. Those at 0, 200, 400 and 600 after FIRST_LAUNCH fill the sky,
// the one at 800 finds four sleds and is skipped, and the one at 1000 uses the place freed at 900.
TEST(Sleds, LaunchEveryTwoSecondsFromTheResetAndSkipWhileFourFly) {
    Replay replay;
    StartGame(replay);
    std::vector<int> launchFrames;
    int lastCount = 0;
    replay.EveryFrame([&] {
        if (Headless::FramesFlipped() >= CLICK) Crawl();
        if (SledCount > lastCount) launchFrames.push_back(Headless::FramesFlipped());
        lastCount = SledCount;
        EXPECT_EQ(SledCount, SledList->Count());
        EXPECT_LE(SledCount, 4);
    });
    // A track frees up in the middle of the skipped launch's interval: no launch until the
    // next attempt is due.
    replay.Before(FIRST_LAUNCH + 900, [] { SledList->First()->x = 900; });
    replay.Run(FIRST_LAUNCH + 1200);
    const std::vector<int> expected = {FIRST_LAUNCH, FIRST_LAUNCH + 200, FIRST_LAUNCH + 400,
                                       FIRST_LAUNCH + 600, FIRST_LAUNCH + 1000};
    EXPECT_EQ(launchFrames, expected);
}

// Launches are due at T (the time of FIRST_LAUNCH), T + 2000 and T + 4000. The late frame comes at
// T + 4990, so all three are overdue: the count goes 1, 2, 3 and then stays, since the next is due
// at T + 6000.
TEST(Sleds, ALateFrameMakesOneLaunchAttemptPerFrameUntilCaughtUp) {
    Replay replay;
    StartGame(replay);
    replay.Before(FIRST_LAUNCH - 1, [] { Headless::AdvanceClock(5000); }); // 2.5 intervals
    std::vector<int> counts;
    replay.EveryFrame([&] {
        if (Headless::FramesFlipped() >= FIRST_LAUNCH - 1) counts.push_back(SledCount);
    });
    replay.Run(FIRST_LAUNCH + 2);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
}

TEST(Sleds, EachFliesOnATrackOfItsOwn) {
    Replay replay;
    StartGame(replay);
    std::set<int> tracksSeen;
    replay.EveryFrame([&] {
        std::array<int, 5> used{};
        SledList->ForEach([&](TSled& sled) {
            ++used[size_t(sled.Track)];
            tracksSeen.insert(sled.Track);
            EXPECT_EQ(TrackUsed[size_t(sled.Track)], 1);
        });
        // Checked both ways: no track may carry two sleds, and a mark left behind with no sled on
        // its track fails as well.
        for (size_t t = 0; t < 5; ++t) {
            EXPECT_LE(used[t], 1);
            EXPECT_EQ(TrackUsed[t], used[t]);
        }
    });
    replay.Run(FIRST_LAUNCH + 6000);
    EXPECT_EQ(tracksSeen.size(), 5u);
}

TEST(Sleds, SpeedGrowsWithTheGiftsLoadedWithinItsSpread) {
    // The speed ranges at the spread's ends, 1 and 1.7.
    struct Case {
        int Loaded;
        double Low, High;
    };
    const Case cases[] = {
        {0, 0.0604, 0.1026},   {25, 0.0738, 0.1255},  {50, 0.0846, 0.1438},
        {100, 0.1020, 0.1735}, {200, 0.1289, 0.2191},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Loaded);
        double slowest = 1, fastest = 0;
        int left = 0, right = 0;
        Replay replay;
        StartGame(replay);
        for (int launch = 0; launch < 300; ++launch) {
            const int frame = FIRST_LAUNCH + 200 * launch;
            replay.Before(frame, [&] {
                // The four are reset together because count and track marks must agree with the
                // lists. At 0.06 pixels a millisecond a sled needs about 14 s to cross the sky, so
                // without this the earlier ones would still be flying at the next launch and Count
                // would not be 1.
                SledList->Clear(); // keep the sky free
                GiftList->Clear();
                SledCount = 0;
                TrackUsed = {};
                GiftsLoaded = c.Loaded;
            });
            replay.After(frame, [&] {
                // ASSERT_EQ leaves just this lambda, which keeps First from being read on an empty
                // list; the replay itself goes on.
                ASSERT_EQ(SledList->Count(), 1);
                const TSled& sled = *SledList->First();
                const double speed = std::fabs(sled.Speed);
                slowest = std::min(slowest, speed);
                fastest = std::max(fastest, speed);
                // Entered at an edge, moved once.
                if (sled.Speed > 0) {
                    ++right;
                    EXPECT_DOUBLE_EQ(sled.x, -64 + sled.Speed * 10);
                } else {
                    ++left;
                    EXPECT_DOUBLE_EQ(sled.x, 800 + sled.Speed * 10);
                }
            });
        }
        replay.Run(FIRST_LAUNCH + 200 * 299);
        // The table is rounded to four places, hence the slack of 0.00005. With nothing loaded the
        // range is 0.0422 wide, so some of the 300 launches must fall in about the outer tenth at
        // each end.
        EXPECT_GE(slowest, c.Low - 0.00005);
        EXPECT_LE(fastest, c.High + 0.00005);
        EXPECT_LT(slowest, c.Low + 0.004) << "the spread reaches its low end";
        EXPECT_GT(fastest, c.High - 0.004) << "and its high end";
        EXPECT_GT(left, 100);
        EXPECT_GT(right, 100);
    }
}

// The 64 by 32 rectangle includes its left and top edges but not the far ones: x 263 hits and 264
// misses, y 175 hits and 176 misses.
TEST(Sleds, AClickReleasesTheGiftInsideTheRectangleOnly) {
    struct Case {
        int X, Y;
        bool Releases;
    };
    // The sled flies on track 2 (y 144 to 175) and moves to x 200 in the click's frame.
    const Case cases[] = {
        {200, 144, true},  {263, 175, true},  {199, 150, false},
        {264, 150, false}, {230, 143, false}, {230, 176, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        Replay replay;
        StartGame(replay);
        TSled* sled = nullptr;
        TGift* gift = nullptr;
        replay.Before(QUIET, [&] {
            sled = &LoadedSled(200, 0.1, 2);
            gift = sled->Gift;
            Replay::Click(c.X, c.Y);
        });
        replay.After(QUIET, [&] {
            EXPECT_EQ(sled->Gift == nullptr, c.Releases);
            // Both links must break together, sled to gift and gift to sled.
            EXPECT_EQ(gift->Sled == nullptr, c.Releases);
            EXPECT_EQ(GiftList->Count(), 1) << "a released gift stays to fall";
            const bool dropped = !Headless::SoundsPlayed().empty() &&
                                 Headless::SoundsPlayed().back().Path == "sound/Abwurf.wav";
            EXPECT_EQ(dropped, c.Releases);
        });
        replay.Run(QUIET);
    }
}

TEST(Sleds, AnEmptySledIgnoresClicksAndSpeedsUp) {
    Replay replay;
    StartGame(replay);
    TSled* sled = nullptr;
    replay.Before(QUIET, [&] { sled = &FlyingSled(200, -0.1, 0); });
    replay.Before(QUIET + 1, [] { Replay::Click(210, 70); });
    replay.After(QUIET + 1, [&] {
        EXPECT_TRUE(Headless::SoundsPlayed().empty() ||
                    Headless::SoundsPlayed().back().Path != "sound/Abwurf.wav");
        // Two frames of 10 ms each add 0.0005 in the direction of flight: -0.1 becomes -0.101.
        EXPECT_DOUBLE_EQ(sled->Speed, -0.1 - double(0.00005f) * 20);
    });
    replay.Run(QUIET + 1);
}

TEST(Sleds, DrawnMirroredWhenFlyingLeftAndAnimatedBySpeed) {
    Replay replay;
    StartGame(replay);
    replay.Before(QUIET, [] {
        // Puts the next launch 1000 s away, so the two sleds below stay the only ones and are
        // drawn as quads 0 and 1.
        SledNextMillis = CurrentMillis + 1000000;
        LoadedSled(300, 0.1, 1);
        LoadedSled(300, -0.1, 3);
    });
    replay.After(QUIET, [] {
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Schlitten.png");
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].X, 300);
        EXPECT_EQ(drawn[0].Y, 104);
        EXPECT_EQ(drawn[0].ScaleX, 1);
        // Scaled by -1 the picture extends to the left of its X, so it is placed at 300 + 64 to
        // cover the same 300 to 364 as the other.
        EXPECT_EQ(drawn[1].X, 364);
        EXPECT_EQ(drawn[1].Y, 184);
        EXPECT_EQ(drawn[1].ScaleX, -1);
        for (const TDrawCommand& draw : drawn) {
            EXPECT_EQ(draw.Frame, 1) << "a new sled shows its second cell at once";
            EXPECT_FLOAT_EQ(std::min(draw.CornerX[0], draw.CornerX[1]), 300);
            EXPECT_FLOAT_EQ(std::max(draw.CornerX[0], draw.CornerX[1]), 364);
        }
    });
    std::vector<int> cells;
    replay.EveryFrame([&] {
        if (Headless::FramesFlipped() < QUIET) return;
        cells.push_back(DrawsOf(Headless::LastFrame(), "grafiken/Schlitten.png")[1].Frame);
    });
    replay.Run(QUIET + 40);
    // At 0.1 px/ms a cell lasts 15 + 40 ms, timed from the last due time, not the frame;
    // the first was due with the frame before the sled's first. The six cells wrap around.
    const std::pair<size_t, int> expected[] = {{4, 1},  {5, 2},  {9, 2},  {10, 3},
                                               {26, 5}, {27, 0}, {31, 0}, {32, 1}};
    // Counted from index 0, the changes fall due at 45, 100, 155, 210, 265 and 320 ms. Cell 3 is
    // therefore seen at index 10; timed from the frame that first showed cell 2, at 50 ms, it
    // would be due at 105 ms and seen at index 11.
    for (auto [index, cell] : expected) {
        EXPECT_EQ(cells[index], cell) << "frame " << index;
    }
}

TEST(Sleds, LeaveOnlyBeyondTheEdgesTakingTheirGiftAtNoCost) {
    struct Case {
        double X, Speed;
        bool Leaves;
    };
    const Case cases[] = {
        {-64, -0.1, false}, {-64.1, -0.1, true}, {800, 0.1, false}, {800.1, 0.1, true}};
    for (Case c : cases) {
        SCOPED_TRACE(c.X);
        Replay replay;
        StartGame(replay);
        int track = -1;
        // Keeps the track number and not the sled, because a sled that leaves is gone from the
        // list by the time of the check.
        replay.Before(QUIET, [&] { track = LoadedSled(c.X, c.Speed, 3).Track; });
        replay.After(QUIET, [&] {
            EXPECT_EQ(SledList->Count(), c.Leaves ? 0 : 1);
            EXPECT_EQ(SledCount, c.Leaves ? 0 : 1);
            EXPECT_EQ(TrackUsed[size_t(track)], c.Leaves ? 0 : 1);
            EXPECT_EQ(GiftList->Count(), c.Leaves ? 0 : 1);
            // A gift carried out of the sky does not count as a miss: no order is lost, the score
            // stays and no crater appears.
            EXPECT_EQ(OrdersLeft, 10);
            EXPECT_EQ(GameScore, 0);
            EXPECT_EQ(CraterList->Count(), 0);
        });
        replay.Run(QUIET);
    }
}
