/*
 * Hands recordings from the calling threads to a fixed set of worker processes through one queue
 * that Lock guards. Replay appends a job and wakes one thread; each thread runs Run with the
 * worker of its own index, takes the oldest job, asks the process without holding the lock and
 * passes the outcome to the job's Done. The destructor sets Ending, which turns new jobs away and
 * lets the threads return.
 */
#include "server/replay/TReplayQueue.h"

#include <csignal>
#include <pthread.h>

#include "highscores/Base64.h"
#include "server/log/ServerLog.h"

TReplayQueue::TReplayQueue(const std::string& program, const std::string& folder, int workers,
                           int replayMillis, int waitMillis)
    : ReplayMillis(replayMillis), WaitMillis(waitMillis) {
    for (int at = 0; at < workers; ++at)
        Workers.push_back(std::make_unique<TReplayProcess>(program, folder));
    // Started only once Workers is full: Run takes a reference into it by index, which a later
    // push_back could invalidate.
    for (size_t at = 0; at < Workers.size(); ++at) Threads.emplace_back([this, at] { Run(at); });
}

TReplayQueue::~TReplayQueue() {
    std::deque<TJob> left;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
        // Taken out under the lock but answered after it, so that a Done which calls back into the
        // queue does not deadlock.
        left.swap(Jobs);
    }
    Waiting.notify_all();
    for (TJob& job : left) job.Done(TReplayAnswer::Refused("the server stops"));
    for (std::thread& thread : Threads) thread.join();
}

void TReplayQueue::Replay(const std::string& recording, TDone done) {
    {
        std::unique_lock<std::mutex> hold(Lock);
        if (Jobs.size() >= MAX_WAITING || Ending) {
            // Unlocked first for the same reason: done runs here, on the caller's thread.
            hold.unlock();
            done(TReplayAnswer::Refused("too many replays wait"));
            return;
        }
        Jobs.push_back({Base64Encode(recording, TBase64::STANDARD),
                        std::chrono::steady_clock::now(), std::move(done)});
    }
    Waiting.notify_one();
}

std::vector<int> TReplayQueue::Processes() const {
    const std::lock_guard<std::mutex> hold(Lock);
    std::vector<int> ids;
    for (const auto& worker : Workers) ids.push_back(int(worker->Pid()));
    return ids;
}

void TReplayQueue::Run(size_t worker) {
    // A worker that ended leaves a pipe without a reader: the write says so, no signal may
    // end the server (or a test) for it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    TReplayProcess& process = *Workers[worker];
    bool said = false; // a worker that cannot be started is said once, not at every recording
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Waiting.wait(hold, [this] { return Ending || !Jobs.empty(); });
            // The wait ends with an empty queue only when Ending is set.
            if (Jobs.empty()) return;
            job = std::move(Jobs.front());
            Jobs.pop_front();
        }
        const auto now = std::chrono::steady_clock::now();
        // The age is looked at only when a thread takes the job, not at the moment its time runs
        // out.
        if (now - job.Since > std::chrono::milliseconds(WaitMillis)) {
            job.Done(TReplayAnswer::Refused("waited too long for a replay worker"));
            continue;
        }
        std::string line;
        std::string why;
        TReplayAnswer answer;
        // The deadline counts from taking the job, so time spent in the queue does not shorten the
        // replay.
        const bool answered =
            process.Ask(job.Line, now + std::chrono::milliseconds(ReplayMillis), line, why);
        if (!answered) {
            answer = TReplayAnswer::Refused(why);
            if (process.Pid() < 0 && why.rfind("cannot start", 0) == 0) {
                if (!said) LogLine("glitzerpost-server: " + why);
                said = true;
            }
        } else if (!ReadReplayAnswer(line, answer)) {
            // Not what a worker answers: whatever it is doing, it gets no more recordings.
            process.End();
            answer = TReplayAnswer::Refused("the replay worker answered nonsense");
        } else {
            said = false;
        }
        job.Done(answer);
    }
}
