#pragma once
// A TCP client connection to an IPv4 address. Sending and receiving never wait: the caller
// writes lines into a send buffer and sends them with SendMsg, and asks RecvAvail whether
// anything has arrived before it moves it into the receive buffer with RecvMsg. Only
// connecting waits, and never beyond the deadline it is given.
//
// A connection that cannot be made leaves the stream without a socket, as if Init had
// failed: SendMsg then sends nothing and RecvAvail reports something to read (which
// RecvMsg finds empty), so a caller waiting for an answer stops at once.
#include <cstdint>
#include <string>

#include "platform/TNetDeadline.h"
#include "platform/TReceiveBuffer.h"

class TTCPStream {
  public:
    TTCPStream() = default;
    TTCPStream(const TTCPStream&) = delete;
    TTCPStream& operator=(const TTCPStream&) = delete;
    ~TTCPStream() { Close(); }

    // Creates the socket; 1 on success, else 0.
    int Init();
    // 0 lets the system choose the local port.
    int SetLocalPort(int port);
    int SetRemoteIP(uint32_t address);
    int SetRemotePort(int port);
    // 1 when connected. Address 0 (no address) is never connected to. On failure, at once or
    // when the deadline passes, the stream closes its socket.
    int Connect(const TNetDeadline& deadline);

    // Appends the text, one byte per character (its code's low 8 bits), and CR LF to the
    // send buffer.
    int WriteLine(const std::string& text);
    // One attempt to send what the send buffer holds: the number of bytes sent, 0 when
    // nothing was left or nothing could be sent.
    int SendMsg();
    // The number of bytes waiting to be received; -1 (not 0) when the stream has no socket.
    int RecvAvail() const;
    // Moves the bytes waiting at this moment into the receive buffer; their number.
    int RecvMsg();
    // 1 when the receive buffer is empty.
    int Eof() const { return Received.Eof(); }
    std::string ReadLine() { return Received.ReadLine(); }
    TReceiveBuffer& ReceiveBuffer() { return Received; }

    int Close();

  private:
    int Socket = -1;
    int LocalPort = 0;
    uint32_t RemoteIP = 0;
    int RemotePort = 0;
    std::string Pending; // written and not yet sent
    TReceiveBuffer Received;
};
