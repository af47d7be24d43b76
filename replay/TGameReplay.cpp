/*
 * Checks a recording against limits on size, length and frame rate, then runs the real program
 * under a script that receives the number of frames presented so far. The script lets the lead-in
 * pass, restores the recorded state and clicks the menu, then feeds one recorded frame per call
 * until the game's recorder stops. Play accepts the run only if the game ended exactly at the last
 * frame and with the recorded End. The clock, random state and score are shared globals.
 */
#include "replay/TGameReplay.h"

#include "field/FieldGlobals.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/Random.h"
#include "platform/TImage.h"
#include "platform/headless/Headless.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/TGame.h"
#include "shell/recording/TGameRecorder.h"
#include "toolkit/TSlide.h"

namespace {

// The menu is fully shown, and takes a click, this long after start-up.
constexpr int32_t LEAD_IN_MILLIS = SLIDE_DURATION;
constexpr int32_t LEAD_IN_STEP = 10;
constexpr int LEAD_IN_FRAMES = LEAD_IN_MILLIS / LEAD_IN_STEP; // frames before the start's
constexpr int START_X = 400;                                  // inside "Spielen"
constexpr int START_Y = 180;
constexpr int PRACTICE_Y = 260; // inside "Üben"

void Feed(const TRecordedFrame& frame) {
    // Touch counts only together with Press; a frame with Touch alone feeds no pointer input.
    if (frame.Press && frame.Touch) {
        Headless::QueueRecordedTouch(frame.X, frame.Y, frame.Margin);
    } else if (frame.Press) {
        // The button calls carry no position, so the move has to be queued first.
        Headless::QueueMouseMove(frame.X, frame.Y);
        Headless::QueueMouseDown(MOUSE_LEFT);
        Headless::QueueMouseUp(MOUSE_LEFT);
    }
    if (frame.Escape) {
        Headless::QueueKeyDown(KEY_ESCAPE);
        Headless::QueueKeyUp(KEY_ESCAPE);
    }
}

// The game as it was when the recording started: set just before the start's frame, in
// which nothing draws a random number before the game's own start.
void PutStart(const TRecording& recording) {
    RestoreRandom(recording.Random);
    for (size_t house = 0; house < SmokeNextMillis.size(); ++house) {
        // SmokeDue is relative to the start: with StartMillis 5000 and a due of 120 the entry
        // becomes 5120.
        SmokeNextMillis[house] = ClockAdd(recording.StartMillis, recording.SmokeDue[house]);
    }
}

} // namespace

std::string TGameReplay::CheckBounds(const TRecording& recording) {
    if (recording.Frames.size() > TRecording::MAX_FRAMES) return "too many frames";
    int64_t elapsed = 0;
    std::vector<int64_t> at;
    at.reserve(recording.Frames.size());
    for (const TRecordedFrame& frame : recording.Frames) {
        if (frame.Delta < 0) return "clock runs backwards";
        elapsed += frame.Delta;
        if (elapsed > MAX_GAME_MILLIS) return "game too long";
        at.push_back(elapsed);
        // Compares frames 100 apart, so the first check comes with frame 101: steps of 9 ms give
        // 900 and pass, steps of 8 ms give 800 and are refused.
        if (at.size() > FRAME_WINDOW &&
            at.back() - at[at.size() - 1 - FRAME_WINDOW] < WINDOW_MILLIS) {
            return "frame rate";
        }
    }
    if (recording.Frames.empty()) return "game not ended";
    return "";
}

TReplayResult TGameReplay::Play(const std::vector<uint8_t>& bytes) {
    TReplayResult result;
    std::optional<TRecording> recording = TRecording::Decode(bytes, result.Reason);
    if (!recording) return result;
    return Play(*recording);
}

TReplayResult TGameReplay::Play(const TRecording& recording) {
    TReplayResult result;
    result.Reason = CheckBounds(recording);
    if (!result.Reason.empty()) return result;

    const int32_t startUp = ClockAdd(recording.StartMillis, -LEAD_IN_MILLIS);
    Headless::Reset(startUp);
    Headless::SetQuiet(true);
    KeepPictures(true);
    const size_t frames = recording.Frames.size();
    int32_t clock = recording.StartMillis;
    bool started = false;
    size_t ended = 0; // recorded frames played when the game ended; 0 while it runs
    Headless::SetFrameScript([&](int presented) {
        if (presented < LEAD_IN_FRAMES) return true;
        if (presented == LEAD_IN_FRAMES) {
            // Sets the clock exactly to the recorded start, wherever the lead-in left it, because
            // the frames' deltas count from there.
            Headless::SetClock(recording.StartMillis);
            PutStart(recording);
            Headless::QueueMouseMove(START_X, recording.Practice ? PRACTICE_Y : START_Y);
            Headless::QueueMouseDown(MOUSE_LEFT);
            Headless::QueueMouseUp(MOUSE_LEFT);
            return true;
        }
        // The call after the click has presented == LEAD_IN_FRAMES + 1, which gives 0 and so
        // Frames[0].
        const size_t played = size_t(presented - LEAD_IN_FRAMES - 1);
        if (played == 0) started = TGameRecorder::Recording();
        if (!started) return false;
        // Tested before the check for running out of frames: with 3 frames, a game ended by the
        // last one is noticed at played == 3, and ended == frames.
        if (played > 0 && !TGameRecorder::Recording()) {
            ended = played;
            return false;
        }
        if (played == frames) return false;
        const TRecordedFrame& frame = recording.Frames[played];
        clock = ClockAdd(clock, frame.Delta);
        Headless::SetClock(clock);
        Feed(frame);
        return true;
    });
    Headless::RunProgram([] {
        Startup();
        TGame::Main();
    });
    // The script refers to this call's local variables, so it must not stay set after the return.
    Headless::SetFrameScript(nullptr);

    if (!started) {
        result.Reason = "game not started";
    } else if (ended == 0) {
        result.Reason = "game not ended";
    } else if (ended < frames) {
        result.Reason = "frames after the end";
    } else {
        result.End = TGameRecorder::LastEnded().End;
        if (result.End != recording.End) {
            result.Reason = "other end";
        } else {
            result.Ok = true;
            result.Score = GameScore;
            result.StartMillis = GameStartMillis;
            result.EndMillis = GameEndMillis;
        }
    }
    return result;
}
