// The main menu: its buttons, what they switch, and the ways out of the program.
#include <gtest/gtest.h>

#include "Replay.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

// The menu is fully shown from frame 151 (1500 ms after the start).
constexpr int SHOWN = 160;

// One number for each slide a menu button can switch.
struct PerSlide {
    // The tables below fill this by position, so the order of the members is part of their
    // meaning: changing it would silently reassign the numbers in each row.
    double Game, Practice, Menu, HUD, Orders, Local, Blackout;
};

// The values the slides are heading for. They change in the frame of the click, while the values
// on screen take many frames to follow, so a switch can be checked at once.
PerSlide Targets() {
    return {GameSlide->NewValue,    PracticeSlide->NewValue, MenuSlide->NewValue,
            HUDSlide->NewValue,     OrdersSlide->NewValue,   LocalHighscoreSlide->NewValue,
            BlackoutSlide->NewValue};
}

// Exact comparison is fine here because targets are plain 0 or 1; values under way go through
// ExpectValuesNear instead.
bool operator==(const PerSlide& a, const PerSlide& b) {
    return a.Game == b.Game && a.Practice == b.Practice && a.Menu == b.Menu && a.HUD == b.HUD &&
           a.Orders == b.Orders && a.Local == b.Local && a.Blackout == b.Blackout;
}

const PerSlide AtRest = {0, 0, 1, 0, 0, 0, 0};

PerSlide Values() {
    return {GameSlide->Value,   PracticeSlide->Value,       MenuSlide->Value,    HUDSlide->Value,
            OrdersSlide->Value, LocalHighscoreSlide->Value, BlackoutSlide->Value};
}

// Compares slide by slide and names the one that is off, which a single comparison of the whole
// set could not do. The tolerance absorbs the rounding of the easing arithmetic.
void ExpectValuesNear(const PerSlide& actual, const PerSlide& expected) {
    constexpr double EPS = 1e-9;
    EXPECT_NEAR(actual.Game, expected.Game, EPS) << "GameSlide";
    EXPECT_NEAR(actual.Practice, expected.Practice, EPS) << "PracticeSlide";
    EXPECT_NEAR(actual.Menu, expected.Menu, EPS) << "MenuSlide";
    EXPECT_NEAR(actual.HUD, expected.HUD, EPS) << "HUDSlide";
    EXPECT_NEAR(actual.Orders, expected.Orders, EPS) << "OrdersSlide";
    EXPECT_NEAR(actual.Local, expected.Local, EPS) << "LocalHighscoreSlide";
    EXPECT_NEAR(actual.Blackout, expected.Blackout, EPS) << "BlackoutSlide";
}

// Where a slide switched from rest stands 1200 ms later: each easing and direction gives
// its own value, so a screen that comes or goes with the wrong easing shows here.
constexpr int LATER = 120;
// Of 1500 ms, 1200 have passed: linear gives 1200 / 1500 = 0.8 on the way in and 0.2 on the way
// out. The upper values fit 2 * linear - 1, cut off at 0: 0.6 on the way in, and 0 on the way out,
// where the slide is already gone.
constexpr double LINEAR_ON = 0.8, LINEAR_OFF = 0.2, UPPER_ON = 0.6, UPPER_OFF = 0;

} // namespace

// Each row starts from the menu at rest, hence a Replay of its own. Targets are checked in the
// frame of the click and moving values 120 frames later, so a row fails for a wrong slide as well
// as for a wrong easing.
TEST(Menu, EachButtonSwitchesItsSlides) {
    struct Case {
        const char* Caption;
        int Y;
        PerSlide After;
        PerSlide Later; // values LATER frames after the click
        bool GameReset;
    };
    // The heights are the middles of the buttons, 80 pixels apart. Beenden takes the menu out
    // linearly, in step with the blackout; the other three use the easing that has it gone after
    // half the time.
    const Case cases[] = {
        {"Spielen",
         180,
         {1, 0, 0, 1, 1, 0, 0},
         {LINEAR_ON, 0, UPPER_OFF, LINEAR_ON, LINEAR_ON, 0, 0},
         true},
        {"Üben", 260, {0, 1, 0, 1, 0, 0, 0}, {0, LINEAR_ON, UPPER_OFF, LINEAR_ON, 0, 0, 0}, true},
        {"Bestenliste", 340, {0, 0, 0, 0, 0, 1, 0}, {0, 0, UPPER_OFF, 0, 0, UPPER_ON, 0}, false},
        {"Beenden", 420, {0, 0, 0, 0, 0, 0, 1}, {0, 0, LINEAR_OFF, 0, 0, 0, LINEAR_ON}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        Replay replay;
        // Values that differ from those of a new game (10, 0 and 0), so that both a reset and its
        // absence can be seen.
        replay.Before(SHOWN, [] {
            OrdersLeft = 3;
            GameScore = 250;
            GiftsLoaded = 7;
        });
        replay.Before(SHOWN, [&c] { Replay::Click(400, c.Y); });
        replay.After(SHOWN, [&c] {
            EXPECT_TRUE(Targets() == c.After);
            EXPECT_EQ(OrdersLeft, c.GameReset ? 10 : 3);
            EXPECT_EQ(GameScore, c.GameReset ? 0 : 250);
            EXPECT_EQ(GiftsLoaded, c.GameReset ? 0 : 7);
            if (c.GameReset) {
                EXPECT_EQ(GameStartMillis, CurrentMillis);
            }
        });
        replay.After(SHOWN + LATER, [&c] { ExpectValuesNear(Values(), c.Later); });
        // The run reaches its last scripted frame even after Beenden, since the blackout needs
        // 1500 ms and only 1200 have passed.
        EXPECT_EQ(replay.Run(SHOWN + LATER), Headless::STOPPED_BY_SCRIPT);
    }
}

TEST(Menu, PointerAreasIncludeTheirEdges) {
    struct Case {
        int X, Y;
        bool Acts;
    };
    // The first button covers x 272 to 527 and y 148 to 211, both ends included: 256 by 64 pixels.
    // The two hits are opposite corners, and each miss lies one pixel outside on one side.
    const Case cases[] = {
        {272, 148, true},  {527, 211, true},  {271, 148, false},
        {528, 148, false}, {400, 147, false}, {400, 212, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        Replay replay;
        replay.Before(SHOWN, [c] { Replay::Click(c.X, c.Y); });
        replay.After(SHOWN, [c] { EXPECT_EQ(GameSlide->NewValue, c.Acts ? 1.0 : 0.0); });
        replay.Run(SHOWN);
    }
}

TEST(Menu, CaptionTurnsGoldAndLargerUnderThePointer) {
    Replay replay;
    // The second button begins 80 pixels below the first and so covers y 228 to 291. The move is
    // queued before the frame, which already draws the caption changed.
    replay.Before(SHOWN, [] { Headless::QueueMouseMove(300, 240); }); // over "Üben"
    replay.After(SHOWN, [] {
        std::vector<TDrawCommand> buttons = DrawsOf(Headless::LastFrame(), "grafiken/Ast.png");
        ASSERT_EQ(buttons.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i].X, 272);
            EXPECT_EQ(buttons[i].Y, 148 + 80 * int(i));
            // Pointing enlarges the caption alone; the branch behind it keeps its size on all four
            // buttons.
            EXPECT_EQ(buttons[i].ScaleX, 1.0);
        }
        std::vector<TDrawCommand> gold =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Gold.png");
        ASSERT_EQ(gold.size(), 4u); // Ü, b, e, n
        // Characters are drawn by their Latin-1 code: Ü is 220, one frame of the font, although it
        // takes two bytes in UTF-8.
        EXPECT_EQ(gold[0].Frame, 220);
        // A silver caption would sit at 239 here, 80 below the 159 of "Spielen"; the larger gold
        // one starts a pixel higher.
        EXPECT_EQ(gold[0].Y, 238);
        EXPECT_EQ(gold[0].ScaleX, 0.67);
        std::vector<TDrawCommand> silver =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Silber.png");
        EXPECT_EQ(silver.front().Frame, '2'); // the version label comes first
        EXPECT_EQ(silver.front().Y, 580);
        EXPECT_EQ(silver.front().ScaleX, 0.3);
        // The version label has four characters, so index 4 is the first one of the menu captions.
        EXPECT_EQ(silver[4].Frame, 'S'); // then "Spielen"
        EXPECT_EQ(silver[4].Y, 159);
        EXPECT_EQ(silver[4].ScaleX, 0.65);
    });
    replay.Run(SHOWN);
}

TEST(Menu, VersionLabelEndsAtTheRightEdge) {
    Replay replay;
    replay.After(SHOWN, [] {
        std::vector<TDrawCommand> silver =
            DrawsOf(Headless::LastFrame(), "grafiken/Schrift-Silber.png");
        ASSERT_GE(silver.size(), 4u);
        // The fourth character is the label's last and is taken to be a '0', whose width is scaled
        // like the label itself. The check leaves a pixel for positions cut to whole numbers.
        const double right = silver[3].X + SilverFont->_CharWidth['0'] * 0.3;
        EXPECT_NEAR(right, 790, 1.0);
    });
    replay.Run(SHOWN);
}

// Frame 100 lies before the menu is fully shown at 151, and no release follows. Twenty frames
// after SHOWN nothing has been switched, so a button reacts to a fresh press, not to the mouse
// being held over it.
TEST(Menu, ClicksDuringTheFadeInDoNothingAndAHeldButtonDoesNotActLater) {
    Replay replay;
    replay.Before(100, [] {
        Headless::QueueMouseMove(400, 180);
        Headless::QueueMouseDown(MOUSE_LEFT); // held down through the end of the fade
    });
    replay.After(SHOWN + 20, [] { EXPECT_TRUE(Targets() == AtRest); });
    replay.Run(SHOWN + 20);
}

TEST(Menu, EscapeEndsTheProgramInTheSameFrameWhileTheMenuShowsAtAll) {
    struct Case {
        const char* Name;
        int ClickFrame; // 0: no click before
        int EscapeFrame;
        bool Ends;
    };
    // After Spielen the menu is gone after 750 ms: at 740 ms it stands at about 0.013 and Escape
    // still works, at 800 ms it does not. After Beenden it fades linearly, so at 1400 ms about
    // 0.067 is left.
    const Case cases[] = {
        {"fading in", 0, 2, true},
        {"shown", 0, SHOWN, true},
        {"fading out after Spielen", SHOWN, SHOWN + 74, true},
        {"gone after Spielen", SHOWN, SHOWN + 80, false},
        {"fading out after Beenden", SHOWN, SHOWN + 140, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Replay replay;
        // The name of the case picks the button to click; in rows without a click the height goes
        // unused.
        const int y = std::string(c.Name).find("Beenden") != std::string::npos ? 420 : 180;
        if (c.ClickFrame) replay.Before(c.ClickFrame, [y] { Replay::Click(400, y); });
        replay.Before(c.EscapeFrame, [] { Replay::Press(KEY_ESCAPE); });
        // Running five frames past the key press tells the two ends apart: 0 when the program
        // ended by itself, STOPPED_BY_SCRIPT when it was still going.
        const int status = replay.Run(c.EscapeFrame + 5);
        if (c.Ends) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(replay.Frames(), c.EscapeFrame - 1); // nothing of that frame is shown
        } else {
            EXPECT_EQ(status, Headless::STOPPED_BY_SCRIPT);
        }
    }
}

TEST(Menu, BeendenFadesToBlackAndEndsFifteenHundredMillisecondsLater) {
    Replay replay;
    replay.Before(SHOWN, [] { Replay::Click(400, 420); });
    // Above any colour value, so the first frame compared passes whatever its grey.
    int lastGrey = 256;
    replay.EveryFrame([&] {
        std::vector<TDrawCommand> sky = DrawsOf(Headless::LastFrame(), "grafiken/Hintergrund.png");
        // Earlier frames are left out because the picture brightens during the fade-in, which
        // would break the rule that grey never rises.
        if (Headless::FramesFlipped() > SHOWN) {
            ASSERT_EQ(sky.size(), 1u);
            EXPECT_LE(sky[0].Red, lastGrey);
            lastGrey = sky[0].Red;
        }
    });
    EXPECT_EQ(replay.Run(SHOWN + 400), 0);
    // The click's frame starts the fade; 150 frames later the picture is black and the
    // program ends in Background, before that frame is shown.
    EXPECT_EQ(replay.Frames(), SHOWN + 149);
    // The last frame shown is 1490 ms into the fade: 255 * 10 / 1500 = 1.7, cut to 1. Full black
    // is reached in the frame that is no longer shown.
    EXPECT_EQ(lastGrey, 1);
}
