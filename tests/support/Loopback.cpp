/*
 * Opens IPv4 TCP sockets on the loopback address for tests. BoundSocket binds to port 0 and reads
 * back the number the system chose; TPort keeps it with the descriptor until its destructor closes
 * that. Connect hands out a plain descriptor, which the caller has to close. Setup failures abort
 * through NoLoopback, while Connect and SendAll report theirs by return value.
 */
#include "Loopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Loopback {

namespace {

sockaddr_in Address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Reads errno, so it has to be called straight after the step that failed.
[[noreturn]] void NoLoopback(const char* step) {
    std::fprintf(stderr, "no port on 127.0.0.1 to test on (%s: %s)\n", step, std::strerror(errno));
    std::abort();
}

// Port 0 lets the system choose.
int BoundSocket(uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) NoLoopback("socket");
    sockaddr_in address = Address(0);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) NoLoopback("bind");
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        NoLoopback("getsockname");
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

TPort::TPort() {
    Fd = BoundSocket(Port);
}

// Delegating binds the socket first, so Fd is valid by the time of listen.
TPort::TPort(int backlog) : TPort() {
    if (listen(Fd, backlog) != 0) NoLoopback("listen");
}

TPort::~TPort() {
    close(Fd);
}

int Connect(uint16_t port, const std::function<bool(int socket)>& prepare) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = Address(port);
    if ((prepare && !prepare(fd)) ||
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int socket, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // With MSG_NOSIGNAL, a peer that has closed makes send return -1; otherwise SIGPIPE would
        // end the test program.
        const ssize_t sent = send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += size_t(sent);
    }
    return true;
}

} // namespace Loopback
