#pragma once
// One accepted connection's side of the answer: its one deadline, the reply written with one
// write (a large kept body for as long as it moves), and the gentle close, which reads what
// the client still sends so that the close is no reset (see THttpSession.h for why). The
// session built on it reads the request and chooses the answer.
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>

#include "server/listener/THttpWorker.h"
#include "server/request/TWebAnswer.h"

class THttpConnection : public std::enable_shared_from_this<THttpConnection> {
  public:
    THttpConnection(const THttpConnection&) = delete;
    THttpConnection& operator=(const THttpConnection&) = delete;

    // On the worker's thread, once the server stops: a large file being written gets a few
    // seconds more to reach its client, not the minutes a slow client could take.
    static void StopSending(THttpWorker& worker);

  protected:
    // Storing: the game's entries are with the writer; the answer goes when they are stored
    // or when a player can wait no longer, whichever comes first.
    enum class TPhase { Reading, Storing, Answering, Lingering, Closed };

    THttpConnection(boost::asio::ip::tcp::socket socket, THttpWorker& worker);
    virtual ~THttpConnection();

    // Sets the one deadline anew; OnDeadline when it passes.
    void Arm(int millis);
    // While the reply is written or the close lingers: a kept body that still moves gets more
    // time; else the connection is closed.
    virtual void OnDeadline();
    // Serialises the whole reply into one buffer and writes it with one write (a kept body,
    // a file of the browser game, is gathered into the same write from where it lies).
    void Send(const TWebAnswer& answer, const std::string& method, const std::string& path);
    void Close();
    void Log(const std::string& method, const std::string& path, const std::string& status,
             const TWebAnswer* answer) const;
    // Enters or leaves the worker's sessions writing a kept body.
    void MarkSending(bool sending);

    boost::asio::ip::tcp::socket Socket;
    boost::asio::steady_timer Deadline;
    THttpWorker& Worker;
    const std::chrono::steady_clock::time_point Began;
    std::string Client; // who the request is from: the peer, or whom the trusted proxy names
    TPhase Phase = TPhase::Reading;
    bool AdminPort = false; // accepted on the admin address

  private:
    // A kept body goes out a piece at a time, each write what the socket takes, so that its
    // progress can be watched.
    void WriteKept();
    void OnWritten(boost::beast::error_code error);
    void Drain();

    unsigned Armed = 0;     // deadlines set so far: the one that counts
    bool InSending = false; // among the worker's sessions writing a kept body
    bool Stopping = false;  // the server stops: a kept body has only its grace left
    size_t HeadSent = 0, KeptSent = 0;
    size_t SentAtCheck = 0; // head and kept bytes written at the last look at the progress
    std::string Out;
    std::string LogMethod, LogPath;
    TWebAnswer Answered;
    std::array<char, 1024> Scrap{};
    size_t Drained = 0;
};
