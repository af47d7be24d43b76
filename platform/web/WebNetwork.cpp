// The network in the browser: for now none. No host name resolves, so the online exchange
// finds no server at once and shows an empty table, as the desktop does without a network.
#include "platform/TNetwork.h"
#include "platform/TTCPStream.h"
#include "platform/Utf8.h"

uint32_t TNetwork::GetHostIP(const std::string& /*host*/, const TNetDeadline& /*deadline*/) {
    return 0;
}

void TNetwork::SetHostLookup(THostLookup /*lookup*/) {}

int TTCPStream::Init() {
    Socket = -1;
    return 0;
}

int TTCPStream::SetLocalPort(int port) {
    LocalPort = port;
    return 0;
}

int TTCPStream::SetRemoteIP(uint32_t address) {
    RemoteIP = address;
    return 0;
}

int TTCPStream::SetRemotePort(int port) {
    RemotePort = port;
    return 0;
}

int TTCPStream::Connect(const TNetDeadline& /*deadline*/) {
    return 0;
}

int TTCPStream::WriteLine(const std::string& text) {
    for (char32_t character : DecodeUtf8(text)) Pending.push_back(char(character & 0xFF));
    Pending += "\r\n";
    return 0;
}

int TTCPStream::SendMsg() {
    return 0;
}

int TTCPStream::RecvAvail() const {
    return -1;
}

int TTCPStream::RecvMsg() {
    return 0;
}

int TTCPStream::Close() {
    Pending.clear();
    Socket = -1;
    return 0;
}
