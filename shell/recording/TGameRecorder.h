#pragma once
// Records every game as it is played: the shell tells it when a game starts, hands it each
// frame's clock once the frame's input is latched, and tells it how the game ended. The
// recording of the last scored game to end waits for the name entry to keep it with its
// entry. The same calls are made while a game is replayed, so a replay records its game too.
#include <cstdint>
#include <vector>

#include "shell/recording/TRecording.h"

class TGameRecorder {
  public:
    TGameRecorder() = delete;

    // A game starts in this frame, at the frame clock now: what decides it from here on is
    // the random generator and the chimneys as they are.
    static void Start(int32_t now, bool practice);
    // A frame: its clock and the input the world reads, as UserInput has latched them.
    static void Frame(int32_t now);
    // The scored game ran out of orders in this frame.
    static void EndByOrders();
    // The game was left with Escape in this frame.
    static void EndByEscape();
    // Back to a program's start: no game, nothing finished.
    static void Reset();

    // The game being recorded, and whether one is.
    static const TRecording& Current() { return Game; }
    static bool Recording() { return Running; }
    // The last scored game to end, encoded; empty once taken or when none ended.
    static std::vector<uint8_t> TakeFinished();
    // The last game to end, scored or left, as it was recorded.
    static const TRecording& LastEnded() { return Ended; }

  private:
    static void Finish(uint32_t end);

    static TRecording Game;
    static TRecording Ended;
    static bool Running;
    static int32_t LastMillis;
    static bool Waiting; // the last scored game ended and was not taken yet
};
