/*
 * Opens a listener on a loopback port chosen by the system, reads that port back with getsockname,
 * and fills the backlog with one connection held open until the destructor closes both sockets.
 */
#include "FullBacklogListener.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FullBacklogListener::FullBacklogListener() {
    Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A backlog of 0 holds one connection that nobody accepts.
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(Listener, 0) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    ListenPort = ntohs(address.sin_port);
    Filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The socket is non-blocking, so connect doesn't wait for the handshake; poll then gives it up
    // to ten seconds.
    connect(Filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd connected{Filler, POLLOUT, 0};
    if (poll(&connected, 1, 10000) != 1) std::abort(); // the backlog would not be full
}

FullBacklogListener::~FullBacklogListener() {
    close(Filler);
    close(Listener);
}
