// Whole games played by a scripted player: a scored game to its end, and a long practice game
// that never ends. What must hold over every frame of them is checked after each one.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "PlayField.h"
#include "ScratchDirectory.h"
#include "ScriptedPlayer.h"
#include "field/FieldGlobals.h"
#include "highscores/HighscoreGlobals.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

// Every pop-up ever shown and the points they stood for; the world's lists stay small.
class WorldWatch {
  public:
    void Check() {
        ScoreList->ForEach([&](TScore& popup) {
            if (Seen.insert({&popup, popup.Time, popup.x}).second) Points += popup.Score;
        });
        EXPECT_EQ(GameScore, Points) << "every point is shown by a pop-up";
        EXPECT_LE(SledList->Count(), 4);
        EXPECT_EQ(SledList->Count(), SledCount);
        EXPECT_LE(GiftList->Count(), 8);
        EXPECT_LE(SmokeList->Count(), 105);
        EXPECT_LE(CraterList->Count(), 20);
        EXPECT_LE(ScoreList->Count(), 30);
        // The end test stamps the clock, which stands still within a headless frame.
        if (GameEndMillis == CurrentMillis) ++Ends;
    }

    int64_t Points = 0;
    int Ends = 0;

  private:
    std::set<std::tuple<const TScore*, int32_t, int>> Seen;
};

} // namespace

TEST(WholeGame, AScoredGamePlayedToItsEnd) {
    struct Case {
        const char* Name;
        int Entries; // in the local list, each worth a million points
        bool NameEntry;
    };
    const Case cases[] = {{"empty list", 0, true}, {"full list of better games", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        Replay replay(777);
        ScriptedPlayer player;
        WorldWatch watch;
        constexpr int LAST = 100 * 60 * 20; // twenty minutes at most
        StartGame(replay);
        replay.Before(CLICK, [&] {
            for (int i = 0; i < c.Entries; ++i) {
                LocalHighscores->List.AddLast(THighscore::Create(1000000, "P", 0, 0, 0, 0));
            }
        });
        int endFrame = 0;
        replay.EveryFrame([&] {
            if (Headless::FramesFlipped() < CLICK) return;
            watch.Check();
            if (watch.Ends == 1 && endFrame == 0) endFrame = Headless::FramesFlipped();
            if (GameSlide->NewValue == 1) player.Act(); // for the coming frame
        });
        replay.Run(LAST);
        ASSERT_GT(endFrame, 0) << "the orders ran out";
        EXPECT_EQ(watch.Ends, 1);
        EXPECT_LE(OrdersLeft, 0);
        EXPECT_GT(watch.Points, 0) << "the player scored on the way";
        EXPECT_EQ((c.NameEntry ? GameOverHSSlide : GameOverSlide)->Value, 1);
        EXPECT_EQ((c.NameEntry ? GameOverSlide : GameOverHSSlide)->Value, 0);
        EXPECT_EQ(HUDSlide->Value, 1);
        EXPECT_GT(player.Clicks, 10);
    }
}

TEST(WholeGame, APracticeGameRunsTenMinutesWithoutEnding) {
    ScratchDirectory scratch;
    Replay replay(4242);
    ScriptedPlayer player;
    WorldWatch watch;
    constexpr int LAST = CLICK + 100 * 60 * 10;
    StartGame(replay, Mode::Practice);
    replay.EveryFrame([&] {
        if (Headless::FramesFlipped() < CLICK) return;
        watch.Check();
        player.Act();
    });
    replay.Run(LAST);
    EXPECT_EQ(replay.Frames(), LAST);
    EXPECT_EQ(watch.Ends, 0);
    EXPECT_EQ(PracticeSlide->Value, 1);
    EXPECT_EQ(GameOverSlide->NewValue + GameOverHSSlide->NewValue, 0);
    EXPECT_LT(OrdersLeft, 0) << "misses still count, unseen";
    EXPECT_GT(GiftsLoaded, 250);
    EXPECT_GT(watch.Points, 1000);
}
