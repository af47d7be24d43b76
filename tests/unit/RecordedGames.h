#pragma once
// Whole games played headless by a seeded scripted player and recorded as the game records
// them: scored games to their end, practice games left with Escape. The plan says how the
// player plays (how often it drops a gift that will miss, how many presses hit nothing) and
// how the frame clock goes (a steady 10 ms, a millisecond clock's jitter, a 60 Hz display).
#include <cstdint>
#include <vector>

#include "shell/recording/TRecording.h"

enum class TFrameClock { Steady, Jitter, SixtyHertz };

struct TGamePlan {
    uint32_t Seed = 1;
    int32_t StartMillis = 1000; // the clock at start-up
    bool Practice = false;
    int MissEvery = 3;           // the scripted player's (0: only gifts it expects to score)
    int WildPressesPerMille = 0; // presses anywhere, per thousand frames
    int PracticeFrames = 3000;   // frames of a practice game before Escape
    TFrameClock Clock = TFrameClock::Steady;
    const char* Name = nullptr; // typed at the name entry after a scored game, with Enter
    bool Drawn = false;         // drawn as the game draws (else quiet, as a replay runs)
    // The clock moves on by a millisecond while each frame takes its events, after the frame's
    // sample: a real clock may tick while a frame runs.
    bool ClockTicksInFrames = false;
    int ColourHelpPressAt = 0; // a press on the colour help's switch in this frame of the game
    bool Fingers = false;      // the player taps with its first finger
};

struct TPlayedGame {
    bool Ended = false;
    std::vector<uint8_t> Bytes; // as the recorder encodes it
    TRecording Recording;
    int32_t Score = 0;
    int32_t StartMillis = 0;
    int32_t EndMillis = 0;
    int Presses = 0;
};

TPlayedGame PlayRecordedGame(const TGamePlan& plan);
// The plan of the n-th of a varied set of games.
TGamePlan VariedPlan(int n);
// Plays the first count varied games and prints each recording in base64, a TAB and the
// answer glitzerpost-replay owes it, a line each.
void PrintVariedGames(int count);
