// The network in the browser: the online exchange as a fetch to the page's own origin. The
// game writes its HTTP request into the stream as it would to a socket; once the request is
// whole, its path and body go out as a fetch POST, and the reply's bytes come back as they
// would over the socket, behind a status line. The game's own rules stay: it polls, and
// gives up after its deadline.
#include <emscripten/emscripten.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/TNetwork.h"
#include "platform/TTCPStream.h"

namespace {

// The JavaScript keeps its own layout.
// clang-format off

// Starts the fetch; its number.
EM_JS(int, StartExchange, (const char* path, const char* body, int length), {
    var exchanges = Module['exchanges'] || (Module['exchanges'] = {next: 1});
    var id = exchanges.next++;
    var entry = exchanges[id] = {done: false, failed: false, bytes: null};
    fetch(UTF8ToString(path), {
        method: 'POST',
        headers: {'content-type': 'application/x-www-form-urlencoded'},
        body: HEAPU8.slice(body, body + length),
        cache: 'no-store',
    }).then(function(reply) {
        return reply.arrayBuffer().then(function(buffer) {
            // (No backslash escapes here: EM_JS would pass them on undone.)
            var lineEnd = String.fromCharCode(13, 10);
            var head = 'HTTP/1.1 ' + reply.status + ' ' + reply.statusText + lineEnd + lineEnd;
            var bytes = new Uint8Array(head.length + buffer.byteLength);
            for (var i = 0; i < head.length; ++i) bytes[i] = head.charCodeAt(i) & 255;
            bytes.set(new Uint8Array(buffer), head.length);
            entry.bytes = bytes;
            entry.done = true;
        });
    }).catch(function() {
        entry.failed = true;
        entry.done = true;
    });
    return id;
});

// The reply's bytes once it is whole, 0 before, -1 when the fetch failed.
EM_JS(int, ExchangeWaiting, (int id), {
    var entry = Module['exchanges'] && Module['exchanges'][id];
    if (!entry || entry.failed) return -1;
    return entry.done ? entry.bytes.length : 0;
});

// Copies the reply into `to` (room for ExchangeWaiting bytes) and forgets it.
EM_JS(void, TakeExchange, (int id, char* to), {
    var entry = Module['exchanges'][id];
    HEAPU8.set(entry.bytes, to);
    delete Module['exchanges'][id];
});

EM_JS(void, EndExchange, (int id), {
    if (Module['exchanges']) delete Module['exchanges'][id];
});
// clang-format on

// A request the game has written whole: its path and body.
bool WholeRequest(const std::string& request, std::string& path, std::string& body) {
    const size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = request.find(' ', pathStart + 1);
    if (pathStart == std::string::npos || pathEnd == std::string::npos || pathEnd > headEnd) {
        return false;
    }
    path = request.substr(pathStart + 1, pathEnd - pathStart - 1);
    size_t length = 0;
    const std::string head = request.substr(0, headEnd);
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        static const std::string NAME = "content-length:";
        std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
        for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (line.compare(0, NAME.size(), NAME) == 0) {
            length = size_t(std::strtoul(line.c_str() + NAME.size(), nullptr, 10));
        }
    }
    if (request.size() < headEnd + 4 + length) return false;
    body = request.substr(headEnd + 4, length);
    return true;
}

// The stream's socket number says where it stands.
constexpr int NO_SOCKET = -1; // not made, or the exchange failed
constexpr int NOT_SENT = 0;   // made (and connected), the request not yet whole
// Above: the number of the exchange under way.

} // namespace

uint32_t TNetwork::GetHostIP(const std::string& host, const TNetDeadline& /*deadline*/) {
    // The page's own origin answers, whatever the host is called: any name stands for it.
    return host.empty() ? 0 : 0x7F000001;
}

void TNetwork::SetHostLookup(THostLookup /*lookup*/) {}

int TTCPStream::Init() {
    Close();
    Socket = NOT_SENT;
    return 1;
}

int TTCPStream::Connect(const TNetDeadline& /*deadline*/) {
    if (Socket == NO_SOCKET) return 0;
    if (RemoteIP == 0 || RemotePort <= 0 || RemotePort > 65535) {
        Close();
        return 0;
    }
    return 1;
}

int TTCPStream::SendMsg() {
    if (Socket != NOT_SENT || Pending.empty()) return 0;
    std::string path, body;
    if (!WholeRequest(Pending, path, body)) return 0;
    Socket = StartExchange(path.c_str(), body.data(), int(body.size()));
    const int sent = int(Pending.size());
    Pending.clear();
    return sent;
}

int TTCPStream::RecvAvail() const {
    if (Socket == NO_SOCKET) return -1;
    if (Socket == NOT_SENT) return 0;
    return ExchangeWaiting(Socket);
}

int TTCPStream::RecvMsg() {
    const int waiting = RecvAvail();
    if (waiting <= 0) return 0;
    std::vector<char> bytes(static_cast<size_t>(waiting));
    TakeExchange(Socket, bytes.data());
    Received.Append(bytes.data(), bytes.size());
    // The reply is whole: nothing more will come.
    Socket = NOT_SENT;
    return waiting;
}

int TTCPStream::Close() {
    if (Socket > NOT_SENT) EndExchange(Socket);
    Pending.clear();
    Socket = NO_SOCKET;
    return 0;
}
