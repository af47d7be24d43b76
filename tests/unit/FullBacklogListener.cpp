#include "FullBacklogListener.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

// A backlog of 0 holds one connection that nobody accepts.
FullBacklogListener::FullBacklogListener() : Listener(0) {
    Filler = Loopback::Connect(Listener.Number(), [](int socket) {
        timeval patience{10, 0};
        return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience) == 0;
    });
    if (Filler < 0) std::abort(); // the backlog would not be full
}

FullBacklogListener::~FullBacklogListener() {
    close(Filler);
}
