#include "platform/TTCPStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Ipv4Address(uint32_t address, int port) {
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_addr.s_addr = htonl(address);
    ipv4.sin_port = htons(static_cast<uint16_t>(port));
    return ipv4;
}

bool ValidPort(int port) {
    return port >= 0 && port <= 65535;
}

} // namespace

int TTCPStream::Init() {
    Close();
    // Non-blocking from the start: no call on this socket may hold up the game.
    Socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return Socket >= 0 ? 1 : 0;
}

int TTCPStream::Connect(const TNetDeadline& deadline) {
    if (Socket < 0) return 0;
    // The system would take address 0 for this machine itself; here it means that the name
    // did not resolve.
    if (RemoteIP == 0 || RemotePort <= 0 || !ValidPort(RemotePort) || !ValidPort(LocalPort)) {
        Close();
        return 0;
    }
    if (LocalPort != 0) {
        const sockaddr_in local = Ipv4Address(INADDR_ANY, LocalPort);
        if (bind(Socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            Close();
            return 0;
        }
    }
    const sockaddr_in remote = Ipv4Address(RemoteIP, RemotePort);
    if (connect(Socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) return 1;
    // Interrupted, the connection goes on being made just as when it is in progress.
    if (errno != EINPROGRESS && errno != EINTR) {
        Close();
        return 0;
    }
    pollfd writable{Socket, POLLOUT, 0};
    for (;;) {
        const int ready = poll(&writable, 1, deadline.MillisLeft());
        if (ready > 0) break;
        if (ready < 0 && errno == EINTR) continue;
        Close(); // the deadline passed (or poll failed) with the connection still unmade
        return 0;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(Socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        Close();
        return 0;
    }
    return 1;
}

int TTCPStream::SendMsg() {
    if (Socket < 0 || Pending.empty()) return 0;
    const ssize_t sent = send(Socket, Pending.data(), Pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent <= 0) return 0; // not connected, connection lost, or no room to send at the moment
    Pending.erase(0, size_t(sent));
    return static_cast<int>(sent);
}

int TTCPStream::RecvAvail() const {
    if (Socket < 0) return -1;
    int waiting = 0;
    if (ioctl(Socket, FIONREAD, &waiting) != 0) return -1;
    return waiting;
}

int TTCPStream::RecvMsg() {
    int waiting = RecvAvail();
    int moved = 0;
    char chunk[4096];
    while (waiting > 0) {
        const size_t want = size_t(waiting) < sizeof chunk ? size_t(waiting) : sizeof chunk;
        const ssize_t got = recv(Socket, chunk, want, MSG_DONTWAIT);
        if (got <= 0) break;
        Received.Append(chunk, size_t(got));
        waiting -= static_cast<int>(got);
        moved += static_cast<int>(got);
    }
    return moved;
}

int TTCPStream::Close() {
    if (Socket >= 0) close(Socket);
    Socket = -1;
    return 0;
}
