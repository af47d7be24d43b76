#pragma once
// A client on plain sockets for the server's tests: it sends exactly the bytes a test gives
// and reads the way the test says, every wait bounded (10 s), so a broken server fails a test
// instead of hanging it.
#include <cstdint>
#include <string>
#include <vector>

#include "Loopback.h"

namespace RawClient {

// A blocking connection to 127.0.0.1 at this port; -1 when refused.
int Connect(uint16_t port);
// The same from another loopback address (127.0.0.2, ...), as if from another machine.
int ConnectFrom(uint16_t port, const std::string& source);
using Loopback::SendAll;
// Waits until something can be read, then receives once, as the game does: what has arrived
// by then and nothing more.
std::string ReadOnce(int socket);
// Everything until the server closes; `reset` says whether the connection ended in a reset.
std::string ReadToEnd(int socket, bool* reset = nullptr);
// Closes with a reset instead of a FIN.
void Reset(int socket);

// The request exactly as the game sends it: its header lines, the body, and the three CR LF
// after the body that its content-length does not count.
std::string GameRequest(const std::string& body);
// The same to the recordings' path, as the game sends its recordings before the list.
std::string RecordingsRequest(const std::string& body);
// Sends a request, reads to the end and closes.
std::string Exchange(uint16_t port, const std::string& request);

// The status of a reply's status line; 0 without one.
int Status(const std::string& reply);
// The rows of the table in a reply, as the game reads them.
struct TRow {
    int32_t Score;
    std::string Name; // UTF-8, as the game holds it: one character per byte received
};
std::vector<TRow> Table(const std::string& reply);
bool HasBanner(const std::string& reply);

} // namespace RawClient
