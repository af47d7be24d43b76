// The two screens after a scored game: the plain game over with its new start, and the name
// entry that puts the game into the local list.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayField.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "platform/Graphics.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

using namespace PlayField;

namespace {

constexpr int END = FULLY_IN;    // the orders run out here
// The screen needs 150 frames to fade in, and the tests act on both sides of this frame.
constexpr int SHOWN = END + 150; // the screen after the game is fully shown
const std::string GOLD = "grafiken/Schrift-Gold.png";

// Ends a scored game at END with a score; a full list of better games leads to the plain
// game over, an empty one to the name entry.
void EndGame(Replay& replay, bool nameEntry, int32_t score = 321) {
    StartGame(replay);
    // Captured by value, since the hook runs after this function has returned. List, score and
    // orders change together before one frame, so the end test sees them all at once.
    replay.Before(END, [nameEntry, score] {
        LocalHighscores->List.Clear();
        // Ten games of 100000 points leave a score of 321 no place, which leads to the plain game
        // over.
        if (!nameEntry) {
            for (int i = 0; i < 10; ++i) {
                LocalHighscores->List.AddLast(THighscore::Create(100000, "P", 0, 0, 0, 0));
            }
        }
        GameScore = score;
        OrdersLeft = 0;
    });
}

void Type(const std::string& text) {
    // The unsigned char keeps bytes above 127 from turning negative when they are widened to a key
    // code.
    for (unsigned char c : text) Headless::QueueKeyChar(c);
}

} // namespace

TEST(GameOver, ShowsItsMessageAndStartsANewGameOnOKOnlyWhenFullyShown) {
    ScratchDirectory scratch;
    Replay replay;
    EndGame(replay, false);
    // One frame too early: the click must change nothing, so the score is still 321 afterwards.
    replay.Before(SHOWN - 1, [] { Replay::Click(400, 400); }); // still fading in
    replay.After(SHOWN - 1, [] {
        EXPECT_EQ(GameOverSlide->NewValue, 1);
        EXPECT_EQ(GameScore, 321);
        EXPECT_EQ(TextAt(Headless::LastFrame(), GOLD, 220), "Dir sind die Aufträge ausgegangen.");
        EXPECT_EQ(TextAt(Headless::LastFrame(), GOLD, 280), "Versuch's noch mal!");
    });
    replay.Before(SHOWN, [] { Replay::Click(527, 451); }); // the button's far corner
    replay.After(SHOWN, [] {
        // The new game begins in the very frame of the click: score 0, ten orders, and a start
        // time equal to that frame's.
        EXPECT_EQ(GameScore, 0);
        EXPECT_EQ(OrdersLeft, 10);
        EXPECT_EQ(GameStartMillis, CurrentMillis);
        EXPECT_EQ(GameOverSlide->NewValue, 0);
        EXPECT_EQ(GameOverSlide->func, &EaseUpperHalf);
        EXPECT_EQ(GameSlide->NewValue, 1);
        EXPECT_EQ(GameSlide->func, &EaseLinear);
        EXPECT_EQ(HUDSlide->NewValue, 1);
        EXPECT_EQ(OrdersSlide->NewValue, 1);
        EXPECT_EQ(LocalHighscores->List.Count(), 10) << "nothing inserted";
    });
    replay.After(SHOWN + 150, [] { EXPECT_EQ(GameSlide->Value, 1) << "the next game runs"; });
    replay.Run(SHOWN + 150);
    EXPECT_FALSE(std::filesystem::exists("highscore.dat"));
}

TEST(NameEntry, EnterOrOKInsertsTheNamedGameOnlyWhenFullyShownWithAName) {
    struct Case {
        const char* Name;
        bool ByClick;
    };
    const Case cases[] = {{"Enter", false}, {"OK", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        // PlayerName is a global shared by both cases, and each must begin with nothing typed.
        PlayerName.clear();
        Replay replay;
        EndGame(replay, true);
        // Used at three moments: fading in without a name, fading in with a name, and fully shown
        // with a name. Only the last may insert the entry.
        auto confirm = [&c] {
            if (c.ByClick) {
                Replay::Click(300, 400);
            } else {
                Replay::Press(KEY_ENTER);
            }
        };
        replay.Before(SHOWN - 10, confirm); // fading in: typing counts, confirming does not
        replay.Before(SHOWN - 5, [] { Type("Anna"); });
        replay.Before(SHOWN - 3, confirm);
        // The typed name arrives at once, but a confirmation three frames early is dropped and not
        // kept for later, as the empty list at SHOWN proves.
        replay.After(SHOWN - 3, [] {
            EXPECT_EQ(PlayerName, "Anna");
            EXPECT_EQ(HighlightedEntry, nullptr);
        });
        replay.After(SHOWN, [] { EXPECT_EQ(LocalHighscores->List.Count(), 0); });
        replay.Before(SHOWN + 1, confirm);
        replay.After(SHOWN + 1, [] {
            ASSERT_NE(HighlightedEntry, nullptr);
            EXPECT_EQ(HighlightedEntry->Name, "Anna");
            EXPECT_EQ(HighlightedEntry->Score, 321);
            EXPECT_EQ(HighlightedEntry->UID1, GameStartMillis);
            EXPECT_EQ(HighlightedEntry->UID2, GameEndMillis);
            // The list was emptied as the game ended, so the new entry must be its first.
            EXPECT_EQ(LocalHighscores->List.First(), HighlightedEntry);
            EXPECT_TRUE(std::filesystem::exists("highscore.dat"));
            for (TSlide* slide : {GameOverHSSlide, HUDSlide, OrdersSlide}) {
                EXPECT_EQ(slide->NewValue, 0);
                EXPECT_EQ(slide->func, &EaseUpperHalf);
            }
            EXPECT_EQ(LocalHighscoreSlide->NewValue, 1);
            EXPECT_EQ(LocalHighscoreSlide->func, &EaseUpperHalf);
        });
        replay.Run(SHOWN + 1);
    }
}

TEST(NameEntry, AnEmptyNameIsNotTaken) {
    ScratchDirectory scratch;
    PlayerName.clear();
    Replay replay;
    EndGame(replay, true);
    // Separate frames keep the two ways of confirming apart. The screen is already fully shown, so
    // the empty name alone holds them back.
    replay.Before(SHOWN + 5, [] { Replay::Press(KEY_ENTER); });
    replay.Before(SHOWN + 6, [] { Replay::Click(400, 400); });
    replay.After(SHOWN + 6, [] {
        EXPECT_EQ(HighlightedEntry, nullptr);
        EXPECT_EQ(GameOverHSSlide->NewValue, 1);
        EXPECT_EQ(LocalHighscores->List.Count(), 0);
    });
    replay.Run(SHOWN + 6);
    EXPECT_FALSE(std::filesystem::exists("highscore.dat"));
}

TEST(NameEntry, ShowsTheMessageTheNameAndASteadyCaretBeforeTheCursor) {
    ScratchDirectory scratch;
    PlayerName.clear();
    Replay replay;
    EndGame(replay, true);
    replay.Before(SHOWN, [] {
        Type("Wichtel");
        // Two steps left from the end of seven letters put the cursor after the fifth: "Wicht"
        // before it, "el" behind.
        Replay::Press(KEY_LEFT);
        Replay::Press(KEY_LEFT);
    });
    std::vector<double> carets;
    replay.EveryFrame([&] {
        // Collecting starts at the first fully shown frame. Running to SHOWN + 100 inclusive gives
        // 101 frames, and one bar in each makes the 101 carets expected below.
        if (Headless::FramesFlipped() < SHOWN) return;
        for (const TDrawCommand& draw : DrawsOf(Headless::LastFrame(), GOLD)) {
            if (draw.Frame == '|') carets.push_back(draw.X);
        }
    });
    replay.After(SHOWN, [] {
        const std::vector<TDrawCommand>& frame = Headless::LastFrame();
        EXPECT_EQ(TextAt(frame, GOLD, 180), "Du hast es in die Bestenliste geschafft!");
        EXPECT_EQ(TextAt(frame, GOLD, 220), "Gib deinen Namen ein:");
        EXPECT_EQ(TextAt(frame, GOLD, 280), "Wichtel");
        EXPECT_EQ(UserInput->LeftPart(), "Wicht");
        // GetWidth multiplies by the current scale, so the scale has to be set before measuring.
        SetScale(0.6, 0.6);
        // Half the whole name's width left of 398, then right again by the width of the part
        // before the cursor.
        const int expected = 398 - GoldFont->GetWidth("Wichtel") / 2 + GoldFont->GetWidth("Wicht");
        int bars = 0;
        for (const TDrawCommand& draw : DrawsOf(frame, GOLD)) {
            if (draw.Frame != '|') continue;
            ++bars;
            EXPECT_EQ(draw.X, expected);
            EXPECT_EQ(draw.Y, 275);
            EXPECT_EQ(draw.ScaleX, 0.3);
            EXPECT_EQ(draw.ScaleY, 0.8);
        }
        EXPECT_EQ(bars, 1);
    });
    replay.Run(SHOWN + 100);
    ASSERT_EQ(carets.size(), 101u) << "it never blinks";
    for (double x : carets) EXPECT_EQ(x, carets[0]);
}

TEST(NameEntry, TakesAtMostTwentyCharactersAndOffersTheLastNameAgain) {
    ScratchDirectory scratch;
    std::string kept;
    Replay replay;
    EndGame(replay, true);
    // 26 characters, typed while the screen fades in; the first 20 stay and "n-Nase" is dropped.
    replay.Before(SHOWN - 20, [] { Type("Rudolph-mit-der-roten-Nase"); });
    replay.Before(SHOWN + 1, [] { Replay::Press(KEY_ENTER); });
    replay.After(SHOWN + 1, [&kept] {
        EXPECT_EQ(PlayerName, "Rudolph-mit-der-rote");
        ASSERT_NE(HighlightedEntry, nullptr);
        EXPECT_EQ(HighlightedEntry->Name, "Rudolph-mit-der-rote");
        kept = PlayerName;
    });
    replay.Run(SHOWN + 1);

    // The next game's name entry starts with the same name. A run starts with no name, so a
    // second run stands in for the next game with the name the first one kept.
    Replay next;
    // Set before the first frame, well ahead of the name entry, so the screen must pick the name
    // up without any typing.
    next.Before(1, [&kept] { PlayerName = kept; });
    // EndGame empties the list again, so 999 points reach the name entry whatever the first run
    // stored.
    EndGame(next, true, 999);
    next.After(SHOWN, [] {
        EXPECT_EQ(PlayerName, "Rudolph-mit-der-rote");
        EXPECT_EQ(TextAt(Headless::LastFrame(), GOLD, 280), "Rudolph-mit-der-rote");
    });
    next.Run(SHOWN);
}
