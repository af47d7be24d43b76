#pragma once
// State shared by the pieces of the headless back end.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"

namespace Headless {

struct TExit {
    int Status = 0;
};

struct TState {
    int32_t Clock = 1000;
    int32_t Calendar = 1765800000;
    int32_t FrameStep = 10;
    struct TQueued {
        TEvent Event;
        bool OnPicture = false; // its position is the picture's and its margin its own
    };
    std::deque<TQueued> Events;
    std::function<bool(int)> Script;
    std::function<void(int32_t)> DelayHook;
    int Flipped = 0;
    std::vector<TDrawCommand> Last;
    std::vector<TDrawCommand> Current;
    bool Hidden = false;
    std::string Title;
    TLetterbox Letterbox{800, 600};
    int WindowSize[4] = {0, 0, 0, 0}; // as set by the test; 0: as the game opened it
    std::string GraphicsFailure;
    std::string GraphicsError;
    std::vector<TSoundPlay> Sounds;
    std::string AudioOutput;
    bool Quiet = false;
    bool WayBack = false;
    TPixelRect TextLine;
};

TState& State();
void ResetAudio();

} // namespace Headless
