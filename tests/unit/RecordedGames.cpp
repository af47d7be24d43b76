#include "RecordedGames.h"

#include <cstdio>
#include <random>
#include <string>

#include "ScriptedPlayer.h"
#include "field/WorldState.h"
#include "highscores/Base64.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/headless/Headless.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/TGame.h"
#include "shell/recording/TGameRecorder.h"

namespace {
constexpr int START_FRAME = 160; // the menu is fully shown from frame 151
constexpr int MAX_FRAMES = 400000;

// The event that moves the clock on within a frame: one the input does not read.
TEvent* TickOnRepeat(int id, TEvent* event, void* /*context*/) {
    if (id == EVENT_KEYREPEAT) Headless::AdvanceClock(1);
    return event;
}

void Press(int x, int y, bool finger = false) {
    if (finger) {
        Headless::QueueTouchDown(0, x, y);
        Headless::QueueTouchUp(0, x, y);
        return;
    }
    Headless::QueueMouseMove(x, y);
    Headless::QueueMouseDown(MOUSE_LEFT);
    Headless::QueueMouseUp(MOUSE_LEFT);
}
} // namespace

TPlayedGame PlayRecordedGame(const TGamePlan& plan) {
    TPlayedGame played;
    std::mt19937 random(plan.Seed);
    ScriptedPlayer player(plan.MissEvery);
    player.Finger = plan.Fingers;
    Headless::Reset(plan.StartMillis);
    Headless::SetQuiet(!plan.Drawn);
    bool started = false;
    int inGame = 0;
    int sixty = 0;
    bool lateBefore = false;
    int afterEnd = 0;
    Headless::SetFrameScript([&](int presented) {
        if (presented >= MAX_FRAMES) return false;
        if (plan.ClockTicksInFrames) {
            if (presented == 1) AddEventHook(&TickOnRepeat, nullptr, 0);
            TEvent repeat;
            repeat.id = EVENT_KEYREPEAT;
            Headless::QueueEvent(repeat);
        }
        if (started && !TGameRecorder::Recording()) {
            played.Ended = true;
            if (!plan.Name) return false;
            // The name entry shows fully 1500 ms after the end.
            if (++afterEnd == 160) {
                for (const char* c = plan.Name; *c; ++c) Headless::QueueKeyChar(*c);
                Headless::QueueKeyDown(KEY_ENTER);
                Headless::QueueKeyUp(KEY_ENTER);
            }
            return afterEnd < 170;
        }
        // The next frame's length, as the clock of the plan goes.
        int32_t next = 10;
        if (plan.Clock == TFrameClock::Jitter) {
            // A millisecond clock read just after the 10 ms tick: now and then a frame is read
            // a millisecond late, and the next one is on the grid again.
            next = lateBefore ? 9 : 10;
            lateBefore = !lateBefore && random() % 100 < 8;
            if (lateBefore) next += 1;
        } else if (plan.Clock == TFrameClock::SixtyHertz) {
            next = (++sixty % 3 == 0) ? 16 : 17;
        }
        Headless::AdvanceClock(next - 10);
        if (presented + 1 == START_FRAME) {
            Press(400, plan.Practice ? 260 : 180);
            return true;
        }
        if (!started && TGameRecorder::Recording()) started = true;
        if (!started) return true;
        ++inGame;
        if (plan.Practice && inGame == plan.PracticeFrames) {
            Headless::QueueKeyDown(KEY_ESCAPE);
            Headless::QueueKeyUp(KEY_ESCAPE);
            return true;
        }
        if (inGame == plan.ColourHelpPressAt) {
            Press(148, 20);
            return true;
        }
        const int clicks = player.Clicks;
        player.Act(next);
        if (player.Clicks == clicks && int(random() % 1000) < plan.WildPressesPerMille) {
            // One after the other: the order of a call's arguments is the compiler's.
            const int x = int(random() % 800);
            const int y = int(random() % 600);
            Press(x, y, plan.Fingers);
        }
        return true;
    });
    Headless::RunProgram([] {
        Startup();
        TGame::Main();
    });
    Headless::SetFrameScript(nullptr);
    played.Recording = TGameRecorder::LastEnded();
    played.Bytes = played.Recording.Encode();
    played.Score = GameScore;
    played.StartMillis = GameStartMillis;
    played.EndMillis = GameEndMillis;
    for (const TRecordedFrame& frame : played.Recording.Frames) played.Presses += frame.Press;
    return played;
}

TGamePlan VariedPlan(int n) {
    TGamePlan plan;
    plan.Seed = uint32_t(n) * 2654435761u + 17u;
    // Some games cross the clock's wrap, from positive to negative and from -1 to 0.
    const int32_t starts[] = {1000, 0x7FFFF000, -4000, 123456789, -1};
    plan.StartMillis = ClockAdd(starts[n % 5], int32_t(plan.Seed % 1000));
    plan.Practice = n % 4 == 3;
    plan.MissEvery = 1 + n % 5;
    plan.WildPressesPerMille = (n % 3) * 40;
    plan.PracticeFrames = 1500 + (n % 7) * 500;
    plan.Clock = TFrameClock(n % 3);
    // Now and then the player turns the colour help on or off during the game (which saves it).
    plan.ColourHelpPressAt = n % 6 == 5 ? 400 : 0;
    // And some play with a finger, whose taps count near a sled too.
    plan.Fingers = n % 7 == 6;
    return plan;
}

void PrintVariedGames(int count) {
    for (int n = 0; n < count; ++n) {
        const TGamePlan plan = VariedPlan(n);
        const TPlayedGame game = PlayRecordedGame(plan);
        const std::string answer = plan.Practice ? "refused not a scored game"
                                                 : "ok " + std::to_string(game.Score) + " " +
                                                       std::to_string(game.StartMillis) + " " +
                                                       std::to_string(game.EndMillis);
        std::printf(
            "%s\t%s\n",
            Base64Encode(std::string(game.Bytes.begin(), game.Bytes.end()), TBase64::STANDARD)
                .c_str(),
            answer.c_str());
    }
}
