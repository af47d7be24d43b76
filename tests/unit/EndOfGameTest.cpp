// The end of a scored game: when the end test fires, which screen it turns on, and that it
// fires once.
#include <gtest/gtest.h>

#include "PlayField.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

void FillLocalList(int entries, int32_t score) {
    LocalHighscores->List.Clear();
    for (int i = 0; i < entries; ++i) {
        LocalHighscores->List.AddLast(THighscore::Create(score, "P", 0, 0, 0, 0));
    }
}

} // namespace

TEST(EndOfGame, RunningOutOfOrdersAsksTheListWhichScreenFollows) {
    struct Case {
        const char* Name;
        int Entries;
        int32_t ListScore, GameScore;
        bool NameEntry;
    };
    // Ten entries count as full here. A game earns the name entry while there is room, even with 0
    // points, or by beating the listed score; a tie isn't enough, as 500 against 500 shows.
    const Case cases[] = {
        {"empty list, no points", 0, 0, 0, true},
        {"full list, lower score", 10, 500, 499, false},
        {"full list, equal score", 10, 500, 500, false},
        {"full list, higher score", 10, 500, 501, true},
        {"nine entries", 9, 500, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        Replay replay;
        StartGame(replay);
        const int end = FULLY_IN + 30;
        // The hooks are played by Run at the bottom of the loop, so c and end, which they hold by
        // reference, are still alive then.
        replay.Before(end, [&] {
            FillLocalList(c.Entries, c.ListScore);
            GameScore = c.GameScore;
            OrdersLeft = 0;
        });
        replay.After(end, [&] {
            EXPECT_EQ(GameEndMillis, CurrentMillis);
            TSlide* on = c.NameEntry ? GameOverHSSlide : GameOverSlide;
            TSlide* off = c.NameEntry ? GameOverSlide : GameOverHSSlide;
            EXPECT_EQ(on->NewValue, 1);
            EXPECT_EQ(on->func, &EaseUpperHalf);
            EXPECT_EQ(off->NewValue, 0);
            EXPECT_EQ(GameSlide->NewValue, 0);
            EXPECT_EQ(GameSlide->func, &EaseLinear);
            EXPECT_EQ(PracticeSlide->NewValue, 0);
            EXPECT_EQ(HUDSlide->NewValue, 1) << "the final score stays in view";
            EXPECT_EQ(OrdersSlide->NewValue, 1);
            EXPECT_EQ(MenuSlide->NewValue, 0);
        });
        // Once the slide has begun to fall the test never fires again.
        for (int frame = end + 1; frame <= end + 200; ++frame) {
            // Puts the marker back before each frame, so an end test firing again in the last one
            // would leave a time where -1 is expected.
            replay.Before(frame, [] { GameEndMillis = -1; });
        }
        replay.After(end + 200, [] {
            EXPECT_EQ(GameEndMillis, -1);
            EXPECT_EQ(GameSlide->Value, 0);
        });
        replay.Run(end + 200);
    }
}

TEST(EndOfGame, TheTestWaitsForTheGameToBeFullyShown) {
    ScratchDirectory scratch;
    Replay replay;
    StartGame(replay);
    // The orders are gone one frame before the game is fully in; the end must then come in the
    // next frame without any further change.
    replay.Before(FULLY_IN - 1, [] { OrdersLeft = 0; });
    replay.After(FULLY_IN - 1, [] {
        // A sum of 0 shows that neither screen was turned on.
        EXPECT_EQ(GameOverHSSlide->NewValue + GameOverSlide->NewValue, 0);
        EXPECT_EQ(GameSlide->NewValue, 1);
    });
    replay.After(FULLY_IN, [] {
        EXPECT_EQ(GameOverHSSlide->NewValue, 1);
        EXPECT_EQ(GameEndMillis, CurrentMillis);
    });
    replay.Run(FULLY_IN);
}

TEST(EndOfGame, EscapeIsStillReadWhileTheHousesSink) {
    ScratchDirectory scratch;
    Replay replay;
    StartGame(replay);
    replay.Before(FULLY_IN, [] { OrdersLeft = 0; });
    // After 149 frames of a linear fall lasting 150, about 1/150 = 0.0067 is left, which is above
    // 0 and below 0.01.
    replay.Before(FULLY_IN + 149, [] { Replay::Press(KEY_ESCAPE); }); // the last frame shown
    replay.After(FULLY_IN + 149, [] {
        EXPECT_GT(GameSlide->Value, 0);
        EXPECT_LT(GameSlide->Value, 0.01);
        EXPECT_EQ(MenuSlide->NewValue, 1);
        EXPECT_EQ(HUDSlide->NewValue, 0);
    });
    // The script must be what ends the run: Escape here opens the menu and doesn't quit the
    // program.
    EXPECT_EQ(replay.Run(FULLY_IN + 149), Headless::STOPPED_BY_SCRIPT);
}
