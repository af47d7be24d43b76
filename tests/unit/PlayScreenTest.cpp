// The play screen and the HUD: the houses rising and sinking, Escape, the score and orders
// lines, and what a hidden play field does not do.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

using namespace PlayField;

namespace {

std::vector<TDrawCommand> Front() {
    return DrawsOf(Headless::LastFrame(), "grafiken/Front.png");
}

// Index of the first draw of a picture in the last frame, or -1.
int FirstDrawOf(const std::string& path) {
    const std::vector<TDrawCommand>& frame = Headless::LastFrame();
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].Image && frame[i].Image->Path == path) return int(i);
    }
    return -1;
}

} // namespace

// Follows the houses through a whole rise and fall. Escape comes 20 frames after they are fully
// up, so the recorded heights hold a rise, a short rest and a descent.
TEST(PlayScreen, HousesRiseAndSinkAlongAHalfCosine) {
    Replay replay;
    StartGame(replay);
    const int escape = FULLY_IN + 20;
    replay.Before(escape, [] { Replay::Press(KEY_ESCAPE); });
    std::vector<double> ys;
    replay.EveryFrame([&] {
        // EveryFrame passes no frame number, so the check asks the platform for it.
        const int frame = Headless::FramesFlipped();
        if (frame < CLICK) return;
        const std::vector<TDrawCommand> front = Front();
        const double shown = GameSlide->Value;
        if (shown == 0) {
            EXPECT_TRUE(front.empty()) << "frame " << frame;
            return;
        }
        ASSERT_EQ(front.size(), 1u) << "frame " << frame;
        // Hidden, half shown and fully shown give 600, 472 and 344: the cosine goes from 1 through
        // 0 to -1.
        EXPECT_NEAR(front[0].Y, 472 + 128 * std::cos(M_PI * shown), 1e-9);
        EXPECT_EQ(front[0].X, 0);
        EXPECT_EQ(front[0].Alpha, 1);
        ys.push_back(front[0].Y);
    });
    replay.After(CLICK, [] { EXPECT_TRUE(Front().empty()); });
    replay.After(CLICK + 75, [] { EXPECT_NEAR(Front().at(0).Y, 472, 1e-9); });
    replay.After(FULLY_IN, [] { EXPECT_EQ(Front().at(0).Y, 344); });
    replay.After(escape + 150, [] { EXPECT_TRUE(Front().empty()); });
    replay.Run(escape + 160);
    // The houses are drawn from frame CLICK + 1 to escape + 149, here 161 to 479, which makes 319
    // heights.
    ASSERT_EQ(ys.size(), size_t(escape + 149 - CLICK));
    // The first 150 heights belong to frames 161 to 310, the rise alone. After that the houses
    // rest and neighbouring heights are equal, so a strict comparison must stop here.
    for (size_t i = 1; i < 150; ++i) EXPECT_LT(ys[i], ys[i - 1]) << "rising, frame " << i;
}

TEST(PlayScreen, EscapeLeavesForTheMenuWhileTheGameShows) {
    // Until 750 ms after the click the fading menu takes Escape and ends the program.
    struct Case {
        Mode Kind;
        int Frame;
    };
    const Case cases[] = {{Mode::Scored, CLICK + 75},
                          {Mode::Scored, FULLY_IN},
                          {Mode::Practice, CLICK + 75},
                          {Mode::Practice, FULLY_IN + 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frame);
        Replay replay;
        StartGame(replay, c.Kind);
        replay.Before(c.Frame, [] { Replay::Press(KEY_ESCAPE); });
        replay.After(c.Frame, [] {
            // NewValue is where a slide is heading. It is checked in the very frame of the key,
            // before Value has had time to get there.
            EXPECT_EQ(MenuSlide->NewValue, 1);
            EXPECT_EQ(MenuSlide->func, &EaseUpperHalf);
            // All four slides must head for 0 whichever mode was started, so the same check serves
            // both kinds of game.
            for (TSlide* slide : {GameSlide, PracticeSlide, HUDSlide, OrdersSlide}) {
                EXPECT_EQ(slide->NewValue, 0);
                EXPECT_EQ(slide->func, &EaseLinear);
            }
            EXPECT_EQ(GameOverSlide->NewValue + GameOverHSSlide->NewValue, 0) << "no highscore";
        });
        // The world goes on while the houses sink; the menu shows 750 ms after the key.
        replay.After(c.Frame + 74, [] {
            // The menu's easing holds it at 0 for the first half of the 150 frames. Frames 74 and
            // 76 lie on either side of that half-way point; frame 75 itself is left unchecked.
            EXPECT_EQ(MenuSlide->Value, 0);
            EXPECT_EQ(Front().size(), 1u);
        });
        replay.After(c.Frame + 76, [] { EXPECT_GT(MenuSlide->Value, 0); });
        // The status tells that the script ended the run at its last frame, and that Escape did
        // not end the program.
        EXPECT_EQ(replay.Run(c.Frame + 160), Headless::STOPPED_BY_SCRIPT);
    }
}

TEST(PlayScreen, AHiddenPlayFieldRunsNothingAndReadsNoKey) {
    Replay replay;
    replay.Before(160, [] { Replay::Click(400, 340); }); // "Bestenliste": menu and game hidden
    replay.Before(400, [] {
        GameSlide->Value = 0;
        // The clock stands at 4990 ms in frame 400, so a launch due at 0 would happen at once if
        // the field were running.
        SledNextMillis = 0; // a launch long overdue
        Replay::Press(KEY_ESCAPE);
    });
    replay.After(400, [] {
        EXPECT_EQ(SledList->Count(), 0);
        // Had the play screen read Escape, the menu's target would be 1, as in the test above.
        EXPECT_EQ(MenuSlide->NewValue, 0);
        EXPECT_TRUE(Front().empty());
    });
    EXPECT_EQ(replay.Run(401), Headless::STOPPED_BY_SCRIPT);
}

TEST(HUD, ScoredGamesShowGoldScoreAndOrdersPracticeOnlyASilverScore) {
    struct Case {
        Mode Kind;
        const char* ScoreFont;
        bool Orders;
    };
    const Case cases[] = {{Mode::Scored, "grafiken/Schrift-Gold.png", true},
                          {Mode::Practice, "grafiken/Schrift-Silber.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ScoreFont);
        Replay replay;
        StartGame(replay, c.Kind);
        // Set before the frame is run, so that the same frame already draws these values.
        replay.Before(FULLY_IN, [] {
            GameScore = 1234;
            OrdersLeft = 7;
        });
        replay.After(FULLY_IN, [&] {
            const std::vector<TDrawCommand> score = DrawsOf(Headless::LastFrame(), c.ScoreFont);
            // "Punkte: 1234" comes first, right-aligned at 790, at half size.
            ASSERT_GE(score.size(), 12u);
            // The text has 12 glyphs, so index 0 is its first letter and index 11 its last digit.
            // In a scored game the orders line uses the same font and follows, hence only a lower
            // bound on the count.
            EXPECT_EQ(score[0].Frame, 'P');
            EXPECT_EQ(score[11].Frame, '4');
            EXPECT_EQ(score[0].Y, 0);
            EXPECT_EQ(score[0].ScaleX, 0.5);
            EXPECT_EQ(score[0].Alpha, 1);
            // The HUD lies under the houses.
            EXPECT_LT(FirstDrawOf(c.ScoreFont), FirstDrawOf("grafiken/Front.png"));
            const std::vector<TDrawCommand> gold =
                DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
            int orders = 0;
            // Counts the one such letter in "Aufträge" on the top line; a practice game must show
            // none.
            for (const TDrawCommand& draw : gold) orders += draw.Frame == 228 && draw.Y == 0; // ä
            EXPECT_EQ(orders, c.Orders ? 1 : 0);
        });
        replay.Run(FULLY_IN);
    }
}

TEST(HUD, LinesAlignRightAndCentreAndFadeWithTheirSlide) {
    Replay replay;
    StartGame(replay);
    replay.After(CLICK + 75, [] {
        const std::vector<TDrawCommand> gold =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
        ASSERT_FALSE(gold.empty());
        // 75 of the slide's 150 frames have passed, and the lettering's alpha is the linear half.
        EXPECT_DOUBLE_EQ(gold[0].Alpha, 0.5);
    });
    replay.After(FULLY_IN, [] {
        const std::vector<TDrawCommand> gold =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
        // "Punkte: 0" (9 glyphs), then "Aufträge: 10" (12 glyphs).
        ASSERT_GE(gold.size(), 21u);
        // Draws keep the order of the text: indices 0 to 8 are the score line, 9 to 20 the orders
        // line.
        const TDrawCommand& lastDigit = gold[8];
        // X is the glyph's left edge, so its width at half size is added to reach the right end of
        // the line.
        EXPECT_NEAR(lastDigit.X + GoldFont->_CharWidth['0'] * 0.5, 790, 1.0);
        const double left = gold[9].X;
        const double right = gold[20].X + GoldFont->_CharWidth['0'] * 0.5;
        EXPECT_NEAR((left + right) / 2, 400, 1.0);
        EXPECT_EQ(gold[9].Frame, 'A');
    });
    replay.Run(FULLY_IN);
}
