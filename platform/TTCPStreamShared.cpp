// What a stream does alike on every back end: keeping its settings until Connect reads them,
// and filling the send buffer.
#include "platform/TTCPStream.h"

#include "platform/Utf8.h"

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

int TTCPStream::WriteLine(const std::string& text) {
    for (char32_t character : DecodeUtf8(text)) Pending.push_back(char(character & 0xFF));
    Pending += "\r\n";
    return 0;
}
