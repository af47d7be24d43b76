// Chimney smoke: when the chimneys emit, how a puff grows, fades, moves and dies.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

constexpr int CHECK = FULLY_IN + 5;

// The chimney a puff came from, by its x (puffs drift at most 0.02 pixels a frame).
int ChimneyOf(const TSmoke& puff) {
    // A puff lives 400 frames of 10 ms, so it drifts at most 8 pixels and stays within 10 of its
    // chimney.
    for (size_t i = 0; i < 5; ++i) {
        if (std::fabs(puff.x - ChimneyX[i]) < 10) return int(i);
    }
    // EmittedIn uses the result as an array index, so it may run only while every puff came from a
    // chimney, not on ones a test emitted elsewhere.
    return -1;
}

std::array<int, 5> EmittedIn(int32_t millis) {
    std::array<int, 5> count{};
    SmokeList->ForEach([&](TSmoke& puff) {
        // Time is the moment of emission, so a match with the current frame's time singles out the
        // puffs just made.
        if (puff.Time == millis) ++count[size_t(ChimneyOf(puff))];
    });
    return count;
}

} // namespace

TEST(Smoke, MarkedChimneysPuffEveryTwoHundredMillisecondsFromTheFirstFrameOfAGame) {
    Replay replay;
    StartGame(replay);
    std::vector<int> emissionFrames;
    replay.EveryFrame([&] {
        const int frame = Headless::FramesFlipped();
        if (frame <= CLICK || frame > CLICK + 61) return;
        const std::array<int, 5> emitted = EmittedIn(CurrentMillis);
        if (emitted == std::array<int, 5>{1, 1, 1, 1, 1}) {
            emissionFrames.push_back(frame);
        } else {
            EXPECT_EQ(emitted, (std::array<int, 5>{})) << "frame " << frame;
        }
    });
    replay.After(CLICK + 1, [] {
        EXPECT_EQ(SmokeList->Count(), 5);
        SmokeList->ForEach([](TSmoke& puff) {
            const size_t i = size_t(ChimneyOf(puff));
            // A puff already moves in the frame that emits it: 0.2 up, and at most 2 * 0.01 = 0.02
            // sideways, within the 0.021 allowed.
            EXPECT_NEAR(puff.x, ChimneyX[i], 0.021);
            EXPECT_DOUBLE_EQ(puff.y, ChimneyY[i] - double(0.2f));
            EXPECT_GE(puff.Rotation, -2);
            EXPECT_LT(puff.Rotation, 2);
            EXPECT_GE(puff.Frame, 0);
            EXPECT_LE(puff.Frame, 3);
        });
    });
    replay.Run(CLICK + 61);
    EXPECT_EQ(emissionFrames, (std::vector<int>{CLICK + 1, CLICK + 21, CLICK + 41, CLICK + 61}));
}

TEST(Smoke, AnUnmarkedChimneyStopsAtOnceAndPuffsAgainAsSoonAsItIsMarked) {
    // House 2 last puffed at CLICK + 141; its mark goes at CHECK and comes back 4 s later.
    const int lastPuff = CLICK + 141, remark = CHECK + 400;
    Replay replay;
    StartGame(replay);
    std::vector<int> houseTwo;
    replay.Before(CHECK, [] { Lights[2].Bonus = 0; });
    replay.Before(remark, [] { Lights[2].Bonus = 1; });
    replay.EveryFrame([&] {
        if (EmittedIn(CurrentMillis)[2] == 1) houseTwo.push_back(Headless::FramesFlipped());
    });
    auto fromTwo = [] {
        int count = 0;
        SmokeList->ForEach([&](TSmoke& puff) { count += ChimneyOf(puff) == 2; });
        return count;
    };
    // Emitted at lastPuff, the puff is 3990 ms old 399 frames later and 4000 ms old one frame
    // after that, when it goes.
    replay.After(lastPuff + 399, [&] { EXPECT_EQ(fromTwo(), 1) << "its last puff lives on"; });
    replay.After(lastPuff + 400, [&] { EXPECT_EQ(fromTwo(), 0); });
    replay.Run(remark + 20);
    std::vector<int> expected;
    for (int frame = CLICK + 1; frame < CHECK; frame += 20) expected.push_back(frame);
    // A puff comes in the very frame of the new mark and the next one 200 ms later; none are made
    // up for the 4 s without a mark.
    expected.push_back(remark);
    expected.push_back(remark + 20);
    EXPECT_EQ(houseTwo, expected);
}

// Scale grows from 0.2 by 0.25 a second: at 3990 ms it is 0.2 + 0.9975 = 1.1975. At exactly 4000
// ms the puff is gone.
TEST(Smoke, APuffGrowsFadesInAndOutAndDiesAtFourThousandMilliseconds) {
    struct Case {
        int32_t Age;
        double Scale, Alpha; // Alpha < 0: removed, not drawn
    };
    const Case cases[] = {
        {0, 0.2, 0},       {250, 0.2625, 0.2},  {500, 0.325, 0.3211},
        {1000, 0.45, 0.4}, {2000, 0.7, 0.2533}, {3000, 0.95, 0.0668},
        {3990, 1.1975, 0}, {4000, 0, -1},       {4010, 0, -1},
    };
    Replay replay;
    StartGame(replay);
    replay.Before(CHECK, [&] {
        SetLights({0, 0, 0, 0, 0}, 0); // no new puffs
        SmokeList->Clear();
        for (const Case& c : cases) {
            TSmoke::Emit(400, 300);
            SmokeList->Last()->Time = MillisOf(CHECK) - c.Age;
            SmokeList->Last()->Rotation = 0;
        }
    });
    replay.After(CHECK, [&] {
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Rauch.png");
        // Nine puffs go in, and the two aged 4000 ms or more are removed. They stand last in the
        // table, which is why drawn[i] still matches cases[i]; keep them there.
        ASSERT_EQ(drawn.size(), 7u);
        EXPECT_EQ(SmokeList->Count(), 7);
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(cases[i].Age);
            EXPECT_NEAR(drawn[i].ScaleX, cases[i].Scale, 1e-7);
            EXPECT_NEAR(drawn[i].ScaleY, cases[i].Scale, 1e-7);
            EXPECT_NEAR(drawn[i].Alpha, cases[i].Alpha, 1e-4);
            EXPECT_EQ(drawn[i].Red, 66);
            EXPECT_EQ(drawn[i].Green, 71);
            EXPECT_EQ(drawn[i].Blue, 170);
            // No downward shift, because the play field is fully shown by now.
            EXPECT_EQ(drawn[i].OriginY, 0);
        }
    });
    replay.Run(CHECK);
}

TEST(Smoke, APuffDriftsAndTurnsWithItsRotationEveryFrame) {
    Replay replay;
    StartGame(replay);
    TSmoke* puff = nullptr;
    double x = 0, y = 0, angle = 0;
    replay.Before(CHECK, [&] {
        // Without marks no later puff is added, so the one emitted here stays last in the list and
        // back() finds it.
        SetLights({0, 0, 0, 0, 0}, 0);
        TSmoke::Emit(300, 200);
        puff = SmokeList->Last().get();
        puff->Rotation = -2;
        puff->Angle = 10;
    });
    replay.After(CHECK, [&] {
        x = puff->x;
        y = puff->y;
        angle = puff->Angle;
        // The puff turns before it is drawn: 10 - 2 = 8.
        EXPECT_EQ(DrawsOf(Headless::LastFrame(), "grafiken/Rauch.png").back().Rotation, 8);
    });
    replay.Before(CHECK + 1, [] { Headless::AdvanceClock(40); }); // a slow frame moves as much
    replay.After(CHECK + 1, [&] {
        // Rotation drives both drift and turn: -2 gives -0.02 pixels in x and -2 in Angle, the
        // same in this 50 ms frame as in one of 10 ms.
        EXPECT_DOUBLE_EQ(puff->x, x - 2 * double(0.01f));
        EXPECT_DOUBLE_EQ(puff->y, y - double(0.2f));
        EXPECT_DOUBLE_EQ(puff->Angle, angle - 2);
    });
    replay.Run(CHECK + 1);
}

TEST(Smoke, SinksWithTheHousesAndOldPuffsVanishWhenTheNextGameStarts) {
    Replay replay;
    StartGame(replay);
    replay.After(CLICK + 75, [] { // the play field half shown
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Rauch.png");
        ASSERT_FALSE(drawn.empty());
        for (const TDrawCommand& draw : drawn) EXPECT_NEAR(draw.OriginY, 128, 1e-9);
    });
    const int escape = CHECK, back = escape + 1000, again = back + 10;
    replay.Before(escape, [] { Replay::Press(KEY_ESCAPE); });
    replay.Before(back, [] { Replay::Click(400, 260); }); // "Üben", ten seconds later
    int left = 0;
    replay.After(back, [&] { left = SmokeList->Count(); });
    replay.After(back + 1, [&] {
        // The old puffs are far more than 4 s past their emission, so the first frame of the new
        // game drops them all at once, before drawing.
        EXPECT_EQ(SmokeList->Count(), 5) << "only the puffs of this frame";
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Rauch.png");
        EXPECT_EQ(drawn.size(), 5u);
    });
    replay.Run(again);
    // Eight rounds of five make 40 puffs by CHECK, so more than 50 means that some were added
    // after Escape. Had they been removed by age while hidden, ten seconds would have left none.
    EXPECT_GT(left, 50) << "frozen while the play field was hidden";
}
