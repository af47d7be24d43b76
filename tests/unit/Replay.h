#pragma once
// Replays a whole game headless: the real start-up and frame loop, with input queued for
// chosen frames and checks run after chosen frames. Frames are counted from 1; each lasts
// FrameStep milliseconds of the injected clock (10 unless changed).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"

class Replay {
  public:
    using Action = std::function<void()>;

    explicit Replay(int32_t startMillis = 1000) : StartMillis(startMillis) {}

    // Runs action just before frame k reads its input (k >= 1).
    Replay& Before(int frame, Action action);
    // Runs check right after frame k was presented.
    Replay& After(int frame, Action check);
    // Runs check after every presented frame.
    Replay& EveryFrame(Action check);

    // Starts the game and runs at most maxFrames frames; the exit status, or
    // Headless::STOPPED_BY_SCRIPT when the frames ran out first.
    int Run(int maxFrames);
    // Frames presented during the run.
    int Frames() const { return FramesRun; }

    // Input helpers for Before actions.
    static void Click(int x, int y);
    static void Press(int code);

  private:
    int32_t StartMillis;
    std::multimap<int, Action> BeforeActions;
    std::multimap<int, Action> AfterChecks;
    std::vector<Action> FrameChecks;
    int FramesRun = 0;
};

// The recorded quads of a frame that drew the picture at path (e.g. "grafiken/Ast.png").
std::vector<TDrawCommand> DrawsOf(const std::vector<TDrawCommand>& frame, const std::string& path);
