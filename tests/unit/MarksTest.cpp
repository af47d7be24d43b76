// Craters and score pop-ups: their lives, fades, and where they are drawn as the play field
// rises and sinks.
#include <gtest/gtest.h>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {
// Counted from PlayField's FULLY_IN, so the field no longer moves and the crater test can expect
// an OriginY of 0.
constexpr int CHECK = FULLY_IN + 5;
// A linear slide needs 1500 ms for its full way, and frames are 10 ms apart, so 75 frames after
// the click it stands at 750 / 1500 = 0.5.
constexpr int HALF_SHOWN = CLICK + 75; // 750 ms into the linear rise
} // namespace

// The expected alpha is Left / 2000, capped at 1: 5000 gives 1, 1000 gives 0.5, 10 gives 0.005.
// With nothing left the crater is still drawn at alpha 0; it goes only once its time has passed,
// so six of the eight remain.
TEST(Craters, StayOpaqueThenFadeOverTheirLastTwoSecondsAndGoAfterTheirTime) {
    struct Case {
        int32_t Left; // milliseconds until the crater's time
        double Alpha; // < 0: removed, not drawn
    };
    // The two removed cases must stay at the end: the checks pair the i-th drawn crater with the
    // i-th case.
    const Case cases[] = {{5000, 1},   {3000, 1}, {2000, 1}, {1000, 0.5},
                          {10, 0.005}, {0, 0},    {-1, -1},  {-10, -1}};
    Replay replay;
    StartGame(replay);
    // Time is set against the clock of the frame under test, not the one before it, so Left is
    // exactly what that frame finds.
    replay.Before(CHECK, [&] {
        for (int i = 0; i < 8; ++i) {
            TCrater::Create(100 + 50 * i)->Time = MillisOf(CHECK) + cases[i].Left;
        }
    });
    replay.After(CHECK, [&] {
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Eindruck.png");
        // An assertion rather than an expectation, because the loop below uses the number of drawn
        // craters as an index into the cases.
        ASSERT_EQ(drawn.size(), 6u);
        EXPECT_EQ(CraterList->Count(), 6);
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(cases[i].Left);
            EXPECT_DOUBLE_EQ(drawn[i].Alpha, cases[i].Alpha);
            EXPECT_EQ(drawn[i].X, 100 + 50 * int(i));
            EXPECT_EQ(drawn[i].Y, 560);
            EXPECT_EQ(drawn[i].OriginY, 0);
            // The three channels add up to 765 when the picture is drawn untinted: the fade shows
            // in the alpha and leaves the colour alone.
            EXPECT_EQ(drawn[i].Red + drawn[i].Green + drawn[i].Blue, 3 * 255);
            // Centred on its place.
            EXPECT_FLOAT_EQ((drawn[i].CornerX[0] + drawn[i].CornerX[1]) / 2, 100 + 50 * float(i));
        }
    });
    replay.Run(CHECK);
}

TEST(Craters, AGiftsCraterLastsFiveThousandMilliseconds) {
    Replay replay;
    StartGame(replay);
    // The negative fraction tells truncation from rounding down: -3.7 becomes -3 in the checks
    // below, where a floor would give -4.
    replay.Before(CHECK, [] { LandingGift(-3.7, 0.1, 0); });
    replay.After(CHECK, [] {
        ASSERT_EQ(CraterList->Count(), 1);
        EXPECT_EQ(CraterList->First()->x, -3);
        EXPECT_EQ(CraterList->First()->Time, CurrentMillis + 5000);
        // Made in the gift pass, after the craters were drawn.
        EXPECT_TRUE(DrawsOf(Headless::LastFrame(), "grafiken/Eindruck.png").empty());
    });
    replay.After(CHECK + 1, [] {
        const std::vector<TDrawCommand> drawn =
            DrawsOf(Headless::LastFrame(), "grafiken/Eindruck.png");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].Alpha, 1);
        EXPECT_EQ(drawn[0].X, -3);
    });
    // 500 frames are 5000 ms, so here the crater's time is just reached and it stays, as with Left
    // 0 in the test above. One frame later it is 10 ms over and gone.
    replay.After(CHECK + 500, [] { EXPECT_EQ(CraterList->Count(), 1); });
    replay.After(CHECK + 501, [] { EXPECT_EQ(CraterList->Count(), 0); });
    replay.Run(CHECK + 501);
}

// The alpha is Left / 500, capped at 1: 250 gives 0.5 and 10 gives 0.02. Unlike a crater, a pop-up
// with exactly 0 ms left is already removed, so five of the seven remain.
TEST(ScorePopups, RiseAndFadeInTheirLastHalfSecondAndGoAtTheirTime) {
    struct Case {
        int32_t Left;
        double Alpha; // < 0: removed, not drawn
    };
    const Case cases[] = {{2000, 1},  {1000, 1}, {500, 1}, {250, 0.5},
                          {10, 0.02}, {0, -1},   {-10, -1}};
    Replay replay;
    StartGame(replay);
    replay.Before(CHECK, [&] {
        for (int i = 0; i < 7; ++i) {
            TScore::Create(100 + 80 * i, 300, i + 1)->Time = MillisOf(CHECK) + cases[i].Left;
        }
        // Checked before the frame runs: 1 + 2 + ... + 7 = 28 includes the two pop-ups that this
        // frame removes undrawn.
        EXPECT_EQ(GameScore, 28) << "counted when created, not when shown";
    });
    replay.After(CHECK, [&] {
        EXPECT_EQ(ScoreList->Count(), 5);
        int i = 0;
        ScoreList->ForEach([&](TScore& popup) {
            // Created at 300, a pop-up starts 15 higher, at 285, and one frame of 10 ms lifts it
            // by 0.4. The speed is a float widened to double; a plain 0.04 would miss by more than
            // EXPECT_DOUBLE_EQ allows.
            EXPECT_DOUBLE_EQ(popup.y, 285 - double(0.04f) * 10);
            EXPECT_EQ(popup.Score, ++i);
        });
        const std::vector<TDrawCommand> gold =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
        // One digit each: "1" to "5" at the pop-ups' own alpha.
        ASSERT_GE(gold.size(), 5u);
        // Other texts may use the gold font too, so the digits are counted from the end of the
        // list, where the pop-ups are drawn.
        for (size_t d = 0; d < 5; ++d) {
            const TDrawCommand& digit = gold[gold.size() - 5 + d];
            EXPECT_EQ(digit.Frame, '1' + int(d));
            EXPECT_DOUBLE_EQ(digit.Alpha, cases[d].Alpha);
            EXPECT_EQ(digit.Y, 284); // the risen y, truncated
            EXPECT_FLOAT_EQ(float(digit.ScaleX), 0.3f);
        }
        EXPECT_EQ(PopupTexts(Headless::LastFrame()),
                  (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    });
    replay.Run(CHECK);
}

TEST(ScorePopups, AHitWorthNothingStillShowsItsZero) {
    Replay replay;
    StartGame(replay);
    replay.Before(CHECK, [] {
        SetLights({0, 1, 2, 3, 4}, 0);
        LandingGift(110, 0.1, 0);
    });
    replay.After(CHECK, [] {
        EXPECT_EQ(PopupTexts(Headless::LastFrame()), std::vector<std::string>{"0"});
        // The same 15 pixels as above: 560, the height at which craters are drawn, less 15 gives
        // 545, then one frame's rise.
        EXPECT_EQ(ScoreList->First()->y, 545 - double(0.04f) * 10);
    });
    replay.Run(CHECK);
}

// Both marks are made right before the frame, so their own alpha is still 1 and whatever differs
// comes from the half-shown field: the crater is shifted but opaque, the pop-up unshifted but at
// half alpha.
TEST(PlayFieldFades, CratersSinkWithTheHousesWhilePopupsStayAndFade) {
    Replay replay;
    StartGame(replay);
    replay.Before(HALF_SHOWN, [] {
        TCrater::Create(300);
        TScore::Create(300, 300, 7);
    });
    replay.After(HALF_SHOWN, [] {
        // The numbers below hold for a slide at exactly one half, so the test stops here if the
        // timing is off.
        ASSERT_DOUBLE_EQ(GameSlide->Value, 0.5);
        const std::vector<TDrawCommand> crater =
            DrawsOf(Headless::LastFrame(), "grafiken/Eindruck.png");
        ASSERT_EQ(crater.size(), 1u);
        EXPECT_NEAR(crater[0].OriginY, 128, 1e-9);
        EXPECT_EQ(crater[0].Alpha, 1);
        const std::vector<TDrawCommand> front =
            DrawsOf(Headless::LastFrame(), "grafiken/Front.png");
        ASSERT_EQ(front.size(), 1u);
        EXPECT_NEAR(front[0].Y, 472, 1e-9);
        const std::vector<TDrawCommand> gold =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
        // The pop-up's single digit is the last gold character drawn in the frame.
        EXPECT_EQ(gold.back().Frame, '7');
        EXPECT_EQ(gold.back().Alpha, 0.5);
        EXPECT_EQ(gold.back().OriginY, 0);
    });
    replay.Run(HALF_SHOWN);
}
