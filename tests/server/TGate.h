#pragma once
// A gate for the calls of a test's store: once closed, it holds every call that passes it
// until it opens again, or lets them through one at a time.
#include <condition_variable>
#include <mutex>

class TGate {
  public:
    // Returns at once while the gate is open; else when it opens or lets this call through.
    void PassOrWait();
    void Close();
    void Open();
    // Lets one held call go on; the gate stays closed for the others.
    void LetOneThrough();
    // Waits until `calls` calls in all have been held; false when they are not within 10 s.
    bool WaitUntilHeld(int calls = 1);

  private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Closed = false;
    int Held = 0;    // calls held so far, in all
    int Through = 0; // held calls let through and not gone on yet
};
