#pragma once
// Plays a recorded game again with the game's own code: the real start-up, the menu's
// "Spielen", then every recorded frame with its clock and its input, on the headless back end
// with nothing drawn and no sound noted. One replay at a time: the game keeps global state,
// which each replay's start-up resets.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/recording/TRecording.h"

struct TReplayResult {
    bool Ok = false;
    std::string Reason; // why not: lower-case words
    uint32_t End = TRecording::END_ORDERS;
    int32_t Score = 0;
    int32_t StartMillis = 0; // the entry's UID1 and UID2
    int32_t EndMillis = 0;
};

class TGameReplay {
  public:
    TGameReplay() = delete;

    // The longest game replayed: two hours of its clock.
    static constexpr int32_t MAX_GAME_MILLIS = 2 * 60 * 60 * 1000;
    // The frame rate: any FRAME_WINDOW frames in a row take at least WINDOW_MILLIS (the game's
    // timer allows 100 a second; this leaves room for a millisecond clock's jitter).
    static constexpr size_t FRAME_WINDOW = 100;
    static constexpr int32_t WINDOW_MILLIS = 900;

    // Decodes and plays; refused with the reason on anything out of bounds.
    static TReplayResult Play(const std::vector<uint8_t>& bytes);
    static TReplayResult Play(const TRecording& recording);
    // Why the recording is out of bounds, or empty when it is not.
    static std::string CheckBounds(const TRecording& recording);
};
