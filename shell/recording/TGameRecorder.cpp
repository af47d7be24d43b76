/*
 * Turns a running game into a list of frames that can be replayed. Start snapshots the random
 * generator and the smoke times, Frame then adds one entry per call, and both endings meet in
 * Finish, which moves the recording from Game to Ended. TakeFinished encodes Ended once, and only
 * after an end by orders.
 */
#include "shell/recording/TGameRecorder.h"

#include "field/FieldGlobals.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "toolkit/ToolkitGlobals.h"

TRecording TGameRecorder::Game;
TRecording TGameRecorder::Ended;
bool TGameRecorder::Running = false;
int32_t TGameRecorder::LastMillis = 0;
bool TGameRecorder::Waiting = false;

namespace {
// A game longer than a recording may be is not recorded further (and is refused anyway).
bool Full(const TRecording& game) {
    return game.Frames.size() >= TRecording::MAX_FRAMES;
}
} // namespace

void TGameRecorder::Start(int32_t now, bool practice) {
    Game = TRecording{};
    Game.Practice = practice;
    Game.Random = SaveRandom();
    Game.StartMillis = now;
    for (size_t house = 0; house < Game.SmokeDue.size(); ++house) {
        // Kept relative to the start: smoke due at 5300 in a game started at 5000 is stored as
        // 300.
        Game.SmokeDue[house] = ClockDiff(SmokeNextMillis[house], now);
    }
    Game.Frames.reserve(32768);
    LastMillis = now;
    Running = true;
}

void TGameRecorder::Frame(int32_t now) {
    if (!Running || Full(Game)) return;
    TRecordedFrame frame;
    // Start set LastMillis, so the first delta counts from the game's start: a start at 5000 and
    // frames at 5010 and 5025 give 10 and 15.
    frame.Delta = ClockDiff(now, LastMillis);
    LastMillis = now;
    frame.Press = UserInput->MouseHit(MOUSE_LEFT) != 0;
    if (frame.Press) {
        frame.X = UserInput->MouseX();
        frame.Y = UserInput->MouseY();
        frame.Touch = UserInput->PressKind() == POINTER_TOUCH;
        if (frame.Touch) frame.Margin = UserInput->PressMargin();
    }
    frame.Escape = UserInput->KeyHit(KEY_ESCAPE) != 0;
    Game.Frames.push_back(frame);
}

void TGameRecorder::EndByOrders() {
    Finish(TRecording::END_ORDERS);
}

void TGameRecorder::EndByEscape() {
    Finish(TRecording::END_ESCAPE);
}

void TGameRecorder::Finish(uint32_t end) {
    // The first ending wins: if Escape and the end of the orders fall in one frame, the second
    // call changes nothing.
    if (!Running) return;
    Running = false;
    Game.End = end;
    Ended = std::move(Game);
    Game = TRecording{};
    // Encoded when the name entry takes it: a game without a place (or a replay) never is.
    Waiting = end == TRecording::END_ORDERS;
}

void TGameRecorder::Reset() {
    Game = TRecording{};
    Ended = TRecording{};
    Running = false;
    LastMillis = 0;
    Waiting = false;
}

std::vector<uint8_t> TGameRecorder::TakeFinished() {
    if (!Waiting) return {};
    Waiting = false;
    return Ended.Encode();
}
