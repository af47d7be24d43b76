#pragma once
// Plays the games' recordings again, on worker processes of their own (glitzerpost-replay),
// each on a thread of the queue that hands it one recording at a time. Nobody waits here: a
// request hands its recordings over and is told each outcome on a queue thread. A worker
// that ends, hangs past the deadline of a replay or answers nonsense is ended and started
// again for the next recording; that recording is refused with the reason.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/replay/TReplayAnswer.h"
#include "server/replay/TReplayProcess.h"

class TReplayQueue {
  public:
    using TDone = std::function<void(const TReplayAnswer&)>;

    // Recordings that may wait at once; more are refused at once ("too many replays wait").
    static constexpr size_t MAX_WAITING = 512;

    // `workers` processes of `program` (given `folder`, where the game's pictures are, when
    // not empty); one replay may take `replayMillis`, and a recording that waited `waitMillis`
    // for a worker is refused unplayed: nobody waits for it anymore.
    TReplayQueue(const std::string& program, const std::string& folder, int workers,
                 int replayMillis, int waitMillis);
    // Refuses what still waits, lets each worker finish its replay and ends the processes.
    ~TReplayQueue();
    TReplayQueue(const TReplayQueue&) = delete;
    TReplayQueue& operator=(const TReplayQueue&) = delete;

    // `recording`: the recording's bytes. `done` is called once, on a queue thread, or on the
    // caller's when the recording is refused at once.
    void Replay(const std::string& recording, TDone done);
    // The worker processes' ids now (-1 for one not running): for tests that end one.
    std::vector<int> Processes() const;

  private:
    struct TJob {
        std::string Line; // the recording in standard base64
        std::chrono::steady_clock::time_point Since;
        TDone Done;
    };
    void Run(size_t worker);

    const int ReplayMillis;
    const int WaitMillis;
    mutable std::mutex Lock;
    std::condition_variable Waiting;
    std::deque<TJob> Jobs;
    bool Ending = false;
    std::vector<std::unique_ptr<TReplayProcess>> Workers;
    std::vector<std::thread> Threads;
};
