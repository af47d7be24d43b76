/*
 * Runs the whole program under a script keyed by frame number. Actions queued for a frame run
 * before it, checks for it run once it has been presented, and the script then either stops the
 * program or prepares the next frame. The registered actions stay in place after a run.
 */
#include "Replay.h"

#include "platform/Events.h"
#include "shell/Startup.h"
#include "shell/TGame.h"

Replay& Replay::Before(int frame, Action action) {
    BeforeActions.emplace(frame, std::move(action));
    return *this;
}

Replay& Replay::After(int frame, Action check) {
    AfterChecks.emplace(frame, std::move(check));
    return *this;
}

Replay& Replay::EveryFrame(Action check) {
    FrameChecks.push_back(std::move(check));
    return *this;
}

int Replay::Run(int maxFrames) {
    Headless::Reset(StartMillis);
    FramesRun = 0;
    auto runBefore = [this](int frame) {
        auto [first, last] = BeforeActions.equal_range(frame);
        for (auto it = first; it != last; ++it) it->second();
    };
    Headless::SetFrameScript([this, maxFrames, runBefore](int presented) {
        FramesRun = presented;
        auto [first, last] = AfterChecks.equal_range(presented);
        for (auto it = first; it != last; ++it) it->second();
        for (Action& check : FrameChecks) check();
        // Stops after the checks of the last frame but before the next frame's actions: Run(310)
        // performs After(310) and never Before(311).
        if (presented >= maxFrames) return false;
        runBefore(presented + 1);
        return true;
    });
    // Frame 1's actions come after start-up, which resets what an earlier run left.
    const int status = Headless::RunProgram([runBefore] {
        Startup();
        runBefore(1);
        TGame::Main();
    });
    // Read again at the end, as the program may also finish without the script stopping it.
    FramesRun = Headless::FramesFlipped();
    return status;
}

void Replay::Click(int x, int y) {
    // The move is queued first so that the button goes down at the new position.
    Headless::QueueMouseMove(x, y);
    Headless::QueueMouseDown(MOUSE_LEFT);
    Headless::QueueMouseUp(MOUSE_LEFT);
}

void Replay::Press(int code) {
    Headless::QueueKeyDown(code);
    Headless::QueueKeyUp(code);
}

std::vector<TDrawCommand> DrawsOf(const std::vector<TDrawCommand>& frame, const std::string& path) {
    std::vector<TDrawCommand> found;
    for (const TDrawCommand& command : frame) {
        if (command.Image && command.Image->Path == path) found.push_back(command);
    }
    return found;
}
