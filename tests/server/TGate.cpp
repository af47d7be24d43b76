#include "TGate.h"

#include <chrono>

void TGate::PassOrWait() {
    std::unique_lock<std::mutex> hold(Lock);
    if (!Closed) return;
    ++Held;
    Changed.notify_all();
    Changed.wait(hold, [this] { return !Closed || Through > 0; });
    if (Closed) --Through;
}

void TGate::Close() {
    const std::lock_guard<std::mutex> hold(Lock);
    Closed = true;
}

void TGate::Open() {
    const std::lock_guard<std::mutex> hold(Lock);
    Closed = false;
    Through = 0;
    Changed.notify_all();
}

void TGate::LetOneThrough() {
    const std::lock_guard<std::mutex> hold(Lock);
    ++Through;
    Changed.notify_all();
}

bool TGate::WaitUntilHeld(int calls) {
    std::unique_lock<std::mutex> hold(Lock);
    return Changed.wait_for(hold, std::chrono::seconds(10), [&] { return Held >= calls; });
}
