/*
 * Runs one connection from accept to close on a background thread while the test waits for what
 * comes of it. Serve accepts, reads until the request is whole, sends each part once Released
 * allows it, then reads on until the client closes. The received bytes, flags and counters pass
 * between the threads under Mutex, and Changed wakes whoever waits for them. Receive adds bytes
 * without a signal, so Request waits for Finished and not for data.
 */
#include "LoopbackServer.h"

#include <chrono>
#include <cstdlib>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(10);

// True once the peer's system has acknowledged every byte sent: they are in its receive
// queue then.
bool WaitAcknowledged(int socket) {
    const auto giveUp = Clock::now() + PATIENCE;
    while (Clock::now() < giveUp) {
        int unacknowledged = 0;
        if (ioctl(socket, SIOCOUTQ, &unacknowledged) != 0) return false;
        if (unacknowledged == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

LoopbackServer::LoopbackServer(std::vector<std::string> replyParts)
    : Parts(std::move(replyParts)), Listener(4) {
    // Started in the body, not the initialiser list: Thread is declared before Mutex, Changed and
    // the flags, and Serve uses them at once.
    Thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        Stop = true;
    }
    Changed.notify_all();
    Thread.join();
}

void LoopbackServer::Release(size_t part) {
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        // Released only grows: Release(2) makes it 3 and lets parts 0 to 2 go, and a later
        // Release(1) takes nothing back.
        if (part + 1 > Released) Released = part + 1;
    }
    Changed.notify_all();
}

bool LoopbackServer::WaitDelivered(size_t part) {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait_for(lock, PATIENCE, [&] { return Delivered > part || Finished; });
    return Delivered > part;
}

std::string LoopbackServer::Request() {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait_for(lock, PATIENCE, [&] { return Finished; });
    return Received;
}

bool LoopbackServer::Accepted() {
    const std::lock_guard<std::mutex> lock(Mutex);
    return WasAccepted;
}

// Takes no lock itself, so the caller must hold Mutex. For the body "game=xmq" with content-length
// 8 it asks for the header, its 4 closing bytes, then 8 + 6 more.
bool LoopbackServer::RequestWhole() const {
    const size_t headerEnd = Received.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return false;
    const std::string field = "content-length: ";
    const size_t at = Received.find(field);
    if (at == std::string::npos || at > headerEnd) return false;
    const size_t length = std::strtoul(Received.c_str() + at + field.size(), nullptr, 10);
    // The body's own line end and the two empty lines after it.
    return Received.size() >= headerEnd + 4 + length + 6;
}

bool LoopbackServer::Receive(int client, bool untilClosed) {
    const auto giveUp = Clock::now() + PATIENCE;
    while (Clock::now() < giveUp) {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            if (Stop) return false;
            if (!untilClosed && RequestWhole()) return true;
        }
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 20) <= 0) continue;
        char chunk[4096];
        const ssize_t got = recv(client, chunk, sizeof chunk, 0);
        // An end of the stream or an error is what the last read waits for, but means failure
        // while the request is still incomplete.
        if (got <= 0) return untilClosed;
        const std::lock_guard<std::mutex> lock(Mutex);
        Received.append(chunk, size_t(got));
    }
    return false;
}

void LoopbackServer::Serve() {
    int client = -1;
    const auto giveUp = Clock::now() + PATIENCE;
    while (client < 0 && Clock::now() < giveUp) {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            if (Stop) break;
        }
        pollfd pending{Listener.Socket(), POLLIN, 0};
        if (poll(&pending, 1, 20) > 0)
            client = accept4(Listener.Socket(), nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (client >= 0) {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            WasAccepted = true;
        }
        Changed.notify_all();
        const bool whole = Receive(client, false);
        for (size_t part = 0; whole && part < Parts.size(); ++part) {
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Changed.wait_for(lock, PATIENCE, [&] { return Stop || Released > part; });
                // The wait can also end by timeout, so the condition is looked at again: a part
                // never released ends the reply here.
                if (Stop || Released <= part) break;
            }
            if (!Loopback::SendAll(client, Parts[part]) || !WaitAcknowledged(client)) break;
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                Delivered = part + 1;
            }
            Changed.notify_all();
        }
        // Runs even when the reply was cut short, so that Request also holds bytes sent after the
        // request was whole.
        Receive(client, true);
        close(client);
    }
    {
        // Reached on every path, also when no client came, so that Request and WaitDelivered need
        // not wait out their time.
        const std::lock_guard<std::mutex> lock(Mutex);
        Finished = true;
    }
    Changed.notify_all();
}
