#pragma once
// Plain TCP sockets on 127.0.0.1 for the tests, so that every test that stands in for a
// server or a client talks to this machine alone and at a port nobody else holds.
#include <cstdint>
#include <functional>
#include <string>

namespace Loopback {

// A socket of the test's own on 127.0.0.1, at a port the system chose; closed with it. The
// tests cannot mean anything without one, so a system that will not give it ends the program.
class TPort {
  public:
    // Bound only: the port is taken, but nobody listens, so a connection there is refused.
    TPort();
    // Listening, with room for this many connections that nobody has accepted yet.
    explicit TPort(int backlog);
    ~TPort();
    TPort(const TPort&) = delete;
    TPort& operator=(const TPort&) = delete;

    int Socket() const { return Fd; }
    uint16_t Number() const { return Port; }

  private:
    int Fd = -1;
    uint16_t Port = 0;
};

// A blocking connection to 127.0.0.1 at this port; -1 when refused. `prepare` gets the socket
// before it connects (for its options); when it says false, the connection is given up.
int Connect(uint16_t port, const std::function<bool(int socket)>& prepare = nullptr);
// Sends every byte, however many sends it takes; false once one sends nothing.
bool SendAll(int socket, const std::string& bytes);

} // namespace Loopback
