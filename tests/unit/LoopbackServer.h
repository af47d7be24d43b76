#pragma once
// A highscore server for one test, on 127.0.0.1 at a port of its own, on a thread of its own.
// It takes one connection, keeps every byte the client sends until the client closes, and
// answers with the scripted parts of a reply: the first once the request is whole (by its
// content-length), each later one when the test releases it. With no parts it never answers.
//
// A part counts as delivered once the client's system has acknowledged all of it: from then
// on the client finds it waiting, however the two threads are scheduled. That is what lets a
// test whose program runs on the headless clock (where a wait takes no real time) know that
// the answer has had its chance to arrive.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Loopback.h"

class LoopbackServer {
  public:
    explicit LoopbackServer(std::vector<std::string> replyParts = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return Listener.Number(); }
    // Lets a part after the first go.
    void Release(size_t part);
    // Waits until the part has been delivered; false when it was not (within 10 s, or
    // before the server ended).
    bool WaitDelivered(size_t part);
    // Every byte the client sent, once it has closed the connection (waits up to 10 s).
    std::string Request();
    // Whether a client's connection has been taken so far. One that connected a moment ago
    // may not have been: a test learns that someone did connect from Request().
    bool Accepted();

  private:
    void Serve();
    bool RequestWhole() const;
    // Reads what the client sends until the request is whole (or, with untilClosed, until
    // the client closes); false when neither happened within 10 s.
    bool Receive(int client, bool untilClosed);

    std::vector<std::string> Parts;
    Loopback::TPort Listener;
    std::thread Thread;

    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Received;
    bool Stop = false;
    bool WasAccepted = false;
    bool Finished = false;
    size_t Released = 1;  // parts allowed to go
    size_t Delivered = 0; // parts acknowledged by the client
};
