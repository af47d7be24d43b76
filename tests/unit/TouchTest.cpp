// A finger on a touch screen: only a touch's first finger acts, a tap counts for the sled it
// lands nearest to within a finger's margin (a mouse keeps the sled's exact rectangle), no
// drawn arrow where a finger was, and what the game offers a touch screen in place of
// Escape and a keyboard.
#include <gtest/gtest.h>

#include <cmath>

#include "FingerTaps.h"
#include "PlayField.h"
#include "ScratchDirectory.h"
#include "field/FieldGlobals.h"
#include "highscores/HighscoreGlobals.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "toolkit/ToolkitGlobals.h"

using namespace PlayField;

namespace {

constexpr int MENU_SHOWN = CLICK; // the menu takes clicks from here
constexpr int QUIET = FULLY_IN + 5;
// A sled that hardly moves: 1/1024 px/ms moves it exactly.
constexpr double CRAWL = 1.0 / 1024;

// The window of a phone held sideways, in CSS pixels: the picture 520 by 390 between bars
// of 162, so a game pixel is 0.65 CSS px and a finger's 44 CSS px are 68 of the picture's.
constexpr int PHONE_W = 844, PHONE_H = 390;
constexpr int PHONE_MARGIN = 68;

// A picture position on the phone's window (the picture's left edge is at x 162).
int PhoneX(double pictureX) {
    return int(std::lround(162 + pictureX * 0.65));
}
int PhoneY(double pictureY) {
    return int(std::lround(pictureY * 0.65));
}

void Tap(int finger, int x, int y) {
    Headless::QueueTouchDown(finger, x, y);
    Headless::QueueTouchUp(finger, x, y);
}

// Finger 3 beside the buttons, then finger 4 on "Beenden", both held into MENU_SHOWN.
void PinchBeforeTheMenuTakesClicks(Replay& replay) {
    replay.Before(MENU_SHOWN - 2, [] { Headless::QueueTouchDown(3, 400, 300); });
    replay.Before(MENU_SHOWN - 1, [] { Headless::QueueTouchDown(4, 400, 420); });
}

} // namespace

TEST(Touch, ATouchsFirstFingerAloneActsUntilTheLastIsLifted) {
    // On the menu: "Spielen" at y 148..211, "Beenden" at y 388..451. The second finger of a
    // pinch lands on "Beenden"; the game must start, not end.
    struct Case {
        const char* What;
        std::function<void(Replay&)> Fingers;
        bool Plays;
    };
    const std::vector<Case> cases = {
        {"both fingers in one frame",
         [](Replay& r) {
             r.Before(MENU_SHOWN, [] {
                 Headless::QueueTouchDown(3, 400, 180);
                 Headless::QueueTouchDown(4, 400, 420);
             });
         },
         true},
        {"the second a frame later, the first still down",
         [](Replay& r) {
             r.Before(MENU_SHOWN, [] { Headless::QueueTouchDown(3, 400, 180); });
             r.Before(MENU_SHOWN + 1, [] { Headless::QueueTouchDown(4, 400, 420); });
         },
         true},
        {"the first lifted, the second still down, then a third",
         [](Replay& r) {
             PinchBeforeTheMenuTakesClicks(r);
             r.Before(MENU_SHOWN, [] {
                 Headless::QueueTouchUp(3, 400, 300);
                 Headless::QueueTouchMove(4, 400, 430);
                 Headless::QueueTouchDown(5, 400, 420);
             });
             r.Before(MENU_SHOWN + 1, [] { Headless::QueueTouchDown(6, 400, 180); });
         },
         false},
        {"a new touch once all are lifted",
         [](Replay& r) {
             PinchBeforeTheMenuTakesClicks(r);
             r.Before(MENU_SHOWN, [] {
                 Headless::QueueTouchUp(4, 400, 420);
                 Headless::QueueTouchUp(3, 400, 300);
                 Tap(4, 400, 180);
             });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Replay replay;
        c.Fingers(replay);
        const int status = replay.Run(MENU_SHOWN + 20);
        EXPECT_EQ(status, Headless::STOPPED_BY_SCRIPT) << "the game ended";
        EXPECT_EQ(BlackoutSlide->NewValue, 0) << "\"Beenden\" was pressed";
        EXPECT_EQ(GameSlide->NewValue, c.Plays ? 1 : 0);
    }
}

TEST(Touch, AFingersPressCarriesItsKindAndMarginAndAMousesItsExactPoint) {
    Replay replay;
    replay.Before(2, [] {
        Headless::SetWindowSize(PHONE_W, PHONE_H);
        Tap(1, PhoneX(400), PhoneY(300));
    });
    replay.After(2, [] {
        EXPECT_EQ(UserInput->MouseHit(MOUSE_LEFT), 1);
        EXPECT_EQ(UserInput->PressKind(), POINTER_TOUCH);
        EXPECT_EQ(UserInput->PressMargin(), PHONE_MARGIN);
        EXPECT_EQ(UserInput->PointerKind(), POINTER_TOUCH);
        EXPECT_EQ(UserInput->MouseX(), 400);
        EXPECT_EQ(UserInput->MouseY(), 300);
    });
    replay.Before(3, [] { Replay::Click(PhoneX(200), PhoneY(100)); });
    replay.After(3, [] {
        EXPECT_EQ(UserInput->PressKind(), POINTER_MOUSE);
        EXPECT_EQ(UserInput->PressMargin(), 0);
        EXPECT_EQ(UserInput->PointerKind(), POINTER_MOUSE);
    });
    // A tablet's larger picture: 1180 by 820 shows it at 1.3667, 44 CSS px are 33 of its.
    replay.Before(4, [] {
        Headless::SetWindowSize(1180, 820);
        Tap(1, 590, 410);
    });
    replay.After(4, [] { EXPECT_EQ(UserInput->PressMargin(), 33); });
    replay.Run(4);
}

TEST(Touch, AFingerReleasesTheNearestSledWithinItsMarginAndAMouseOnlyOnTheSled) {
    // A sled on track 2 (y 144..175) at x 300..363, one on track 3 (y 184..215) at 330..393.
    // Taps and clicks at picture points (on the phone's window).
    struct Case {
        const char* What;
        bool Finger;
        double X, Y;
        bool Track2, Track3; // released
    };
    const std::vector<Case> cases = {
        {"a finger on the sled", true, 330, 160, true, false},
        {"a finger just above it", true, 330, 120, true, false},
        {"a finger at the margin's edge", true, 300 - 40, 144 - 54, true, false},
        {"a finger beyond the margin", true, 300 - 50, 144 - 54, false, false},
        {"a finger between them, nearer the lower", true, 340, 181, false, true},
        {"a finger between them, nearer the upper", true, 340, 178, true, false},
        {"a mouse on the sled", false, 330, 160, true, false},
        {"a mouse just above it", false, 330, 140, false, false},
        {"a mouse in the gap", false, 380, 180, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Replay replay;
        StartGame(replay, Mode::Practice);
        TSled* upper = nullptr;
        TSled* lower = nullptr;
        replay.Before(QUIET, [&] {
            Headless::SetWindowSize(PHONE_W, PHONE_H);
            upper = &LoadedSled(300, CRAWL, 2);
            lower = &LoadedSled(330, CRAWL, 3);
            const int x = PhoneX(c.X), y = PhoneY(c.Y);
            if (c.Finger) {
                Tap(1, x, y);
            } else {
                Replay::Click(x, y);
            }
        });
        replay.After(QUIET, [&] {
            EXPECT_EQ(upper->Gift == nullptr, c.Track2) << "track 2";
            EXPECT_EQ(lower->Gift == nullptr, c.Track3) << "track 3";
        });
        replay.Run(QUIET);
    }
}

TEST(Touch, NoArrowIsDrawnAfterATouchUntilTheMouseMoves) {
    Replay replay;
    auto arrows = [] { return DrawsOf(Headless::LastFrame(), "grafiken/Zeiger.png").size(); };
    replay.Before(50, [] { Headless::QueueMouseMove(300, 300); });
    replay.After(50, [&] { EXPECT_EQ(arrows(), 1u); });
    replay.Before(60, [] { Tap(1, 500, 500); });
    replay.After(60, [&] { EXPECT_EQ(arrows(), 0u); });
    replay.After(100, [&] { EXPECT_EQ(arrows(), 0u); });
    replay.Before(101, [] { Headless::QueueMouseMove(310, 300); });
    replay.After(101, [&] { EXPECT_EQ(arrows(), 1u); });
    replay.Run(101);
}

TEST(Touch, EscapeIsOfferedAsTheWayBackWhereItLeadsBack) {
    // Offered in a practice and a scored game and at the end of one that missed the list;
    // not on the menu, where Escape ends the game.
    ScratchDirectory scratch;
    struct Case {
        const char* What;
        Mode Kind;
        bool MissTheList;
    };
    for (const Case& c : {Case{"practice", Mode::Practice, false},
                          Case{"scored, missing the list", Mode::Scored, true}}) {
        SCOPED_TRACE(c.What);
        Replay replay;
        StartGame(replay, c.Kind);
        replay.After(MENU_SHOWN - 1, [] { EXPECT_FALSE(Headless::WayBackOffered()); });
        replay.After(MENU_SHOWN + 1, [] { EXPECT_TRUE(Headless::WayBackOffered()); });
        int back = QUIET;
        if (c.MissTheList) {
            replay.Before(QUIET, [] {
                LocalHighscores->List.Clear();
                for (int i = 0; i < 10; ++i) {
                    LocalHighscores->List.AddLast(THighscore::Create(100000, "P", 0, 0, 0, 0));
                }
                OrdersLeft = 0;
            });
            back = QUIET + 200; // the game-over screen fully shown, the field gone
            replay.After(back - 1, [] {
                EXPECT_EQ(GameOverSlide->Value, 1);
                EXPECT_EQ(GameSlide->Value, 0);
                EXPECT_TRUE(Headless::WayBackOffered());
            });
        }
        replay.Before(back, [] { Replay::Press(KEY_ESCAPE); });
        replay.After(back + 200, [] {
            EXPECT_EQ(MenuSlide->Value, 1);
            EXPECT_EQ(GameOverSlide->Value, 0);
            EXPECT_EQ(HUDSlide->Value, 0);
            EXPECT_EQ(OrdersSlide->Value, 0);
            EXPECT_FALSE(Headless::WayBackOffered());
        });
        EXPECT_EQ(replay.Run(back + 200), Headless::STOPPED_BY_SCRIPT);
    }
}

TEST(Touch, TheNameEntryOffersItsLineAndNoWayBack) {
    ScratchDirectory scratch;
    Replay replay;
    StartGame(replay);
    replay.Before(QUIET, [] {
        LocalHighscores->List.Clear();
        GameScore = 50;
        OrdersLeft = 0;
    });
    replay.After(QUIET - 1, [] {
        EXPECT_EQ(Headless::TextLineOffered(), TPixelRect{});
        EXPECT_TRUE(Headless::WayBackOffered());
    });
    // Escape would bring the menu over the name entry while the field sinks.
    replay.After(QUIET, [] { EXPECT_FALSE(Headless::WayBackOffered()); });
    replay.After(QUIET + 100, [] { EXPECT_FALSE(Headless::WayBackOffered()); });
    replay.After(QUIET + 200, [] {
        EXPECT_EQ(GameOverHSSlide->Value, 1);
        const TPixelRect line{NAME_LINE_LEFT, NAME_LINE_TOP, NAME_LINE_WIDTH, NAME_LINE_HEIGHT};
        EXPECT_EQ(Headless::TextLineOffered(), line);
        // The name is drawn on it.
        EXPECT_LE(NAME_LINE_TOP, 280);
        EXPECT_GE(NAME_LINE_TOP + NAME_LINE_HEIGHT, 300);
    });
    replay.Run(QUIET + 200);
}

TEST(Touch, AFingersTapsHitNineInTenSledsOnAPhoneHeldSideways) {
    // The finger model of FingerTaps.h, 2000 taps at a fixed seed; the sleds' exact
    // rectangle, a tap's rule before the margin, for comparison (bench/touch_reach shows all
    // three screens).
    const FingerTaps::TResult finger = FingerTaps::Measure(FingerTaps::LANDSCAPE, true, 2000, 25);
    const FingerTaps::TResult mouse = FingerTaps::Measure(FingerTaps::LANDSCAPE, false, 2000, 25);
    EXPECT_EQ(finger.Taps, 2000);
    EXPECT_GE(finger.Rate(), 0.90);
    EXPECT_LT(mouse.Rate(), 0.75) << "the exact rectangle alone is not enough";
}
