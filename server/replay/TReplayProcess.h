#pragma once
// One glitzerpost-replay worker process, started on first use and again after it ended, was
// too slow or answered what no worker answers. It plays one recording at a time; the game's
// code keeps global state, so every replay runs in a process of its own, never in the server.
#include <atomic>
#include <chrono>
#include <string>
#include <sys/types.h>

class TReplayProcess {
  public:
    // `folder`, when not empty, is the worker's one argument: where the game's pictures are.
    TReplayProcess(std::string program, std::string folder)
        : Program(std::move(program)), Folder(std::move(folder)) {}
    // Closes its input (the worker ends by itself) and makes sure it is gone.
    ~TReplayProcess();
    TReplayProcess(const TReplayProcess&) = delete;
    TReplayProcess& operator=(const TReplayProcess&) = delete;

    // Sends one request line (without its line end) and reads the answer line until
    // `deadline`. False with `why` when there is none: the worker could not be started, ended,
    // took too long; the process is then ended, and the next call starts another.
    bool Ask(const std::string& line, std::chrono::steady_clock::time_point deadline,
             std::string& answer, std::string& why);
    // Ends the worker now (it answered nonsense): the next call starts another.
    void End();
    pid_t Pid() const { return Process; }

  private:
    bool Start(std::string& why);

    std::string Program;
    std::string Folder;
    std::atomic<pid_t> Process{-1};
    int Input = -1;   // its standard input
    int Output = -1;  // its standard output
    std::string Read; // what it wrote past the last answer
};
