#include "RawClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "highscores/HighscoreReply.h"

namespace RawClient {

namespace {

constexpr int PATIENCE_MILLIS = 10000;

} // namespace

int Connect(uint16_t port) {
    return ConnectFrom(port, "");
}

int ConnectFrom(uint16_t port, const std::string& source) {
    return Loopback::Connect(port, [&](int fd) {
        if (!source.empty()) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
                bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
                return false;
        }
        timeval patience{PATIENCE_MILLIS / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        return true;
    });
}

std::string ReadOnce(int fd) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, PATIENCE_MILLIS) <= 0) return {};
    std::string buffer(65536, '\0');
    const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    buffer.resize(got > 0 ? size_t(got) : 0);
    return buffer;
}

std::string ReadToEnd(int fd, bool* reset) {
    std::string all;
    if (reset) *reset = false;
    char chunk[4096];
    for (;;) {
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            all.append(chunk, size_t(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && reset) *reset = errno == ECONNRESET;
        return all;
    }
}

void Reset(int fd) {
    linger abrupt{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    close(fd);
}

std::string GameRequest(const std::string& body) {
    return "POST /xmq/highscore.php HTTP/1.1\r\n"
           "host: highscores.example\r\n"
           "user-agent: Glitzerpost\r\n"
           "accept: */*\r\n"
           "connection: close\r\n"
           "content-type: application/x-www-form-urlencoded\r\n"
           "content-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n\r\n\r\n";
}

std::string RecordingsRequest(const std::string& body) {
    std::string request = GameRequest(body);
    request.replace(0, request.find(" HTTP/1.1"), "POST /xmq/aufzeichnungen.php");
    return request;
}

std::string Exchange(uint16_t port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return {};
    SendAll(fd, request);
    std::string reply = ReadToEnd(fd);
    close(fd);
    return reply;
}

int Status(const std::string& reply) {
    if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return 0;
    return std::stoi(reply.substr(9, 3));
}

std::vector<TRow> Table(const std::string& reply) {
    TReceiveBuffer received;
    received.Append(reply.data(), reply.size());
    TList<THighscore> entries;
    ReadHighscoreReply(received, entries);
    std::vector<TRow> rows;
    entries.ForEach([&](const THighscore& entry) { rows.push_back({entry.Score, entry.Name}); });
    return rows;
}

bool HasBanner(const std::string& reply) {
    return reply.find("\r\n\r\n" + HIGHSCORE_BANNER + "\n") != std::string::npos;
}

} // namespace RawClient
