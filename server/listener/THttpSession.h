#pragma once
// One connection: read one request, answer it in one write, then close gently.
//
// Why Beast on the bare socket and not a ready-made HTTP server: the game reads only what has
// arrived at the first moment anything arrives, so status line, headers and table must leave
// in one write; and the game sends 6 bytes more than its content-length announces, which
// must be read before the socket is closed, or the close becomes a reset that can make the
// player's system throw away the reply it has not read yet. Beast parses and serialises and
// leaves the writing and the closing to us. A server library that writes headers and body
// apart and closes on its own could keep neither promise.
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/listener/THttpWorker.h"
#include "server/request/TWebAnswer.h"

class THttpSession : public std::enable_shared_from_this<THttpSession> {
  public:
    // Counts itself among the open connections (or, with `turnAway`, among those only told
    // 503) until it ends; it leaves the count of its client's address under `counted`
    // (entered by whoever made it; "" for none).
    THttpSession(boost::asio::ip::tcp::socket socket, THttpWorker& worker, bool turnAway,
                 std::string counted);
    ~THttpSession();
    THttpSession(const THttpSession&) = delete;
    THttpSession& operator=(const THttpSession&) = delete;

    // On the worker's thread: reads the request, or at once says 503 when turned away.
    void Start();
    // On the worker's thread, once the server stops: closes the worker's sessions whose
    // client has not sent a byte; a request already begun is still read and answered. A
    // large file being written gets a few seconds more to reach its client.
    static void CloseUnused(THttpWorker& worker);

  private:
    // Storing: the game's entries are with the writer; the answer goes when they are stored
    // or when a player can wait no longer, whichever comes first.
    enum class TPhase { Reading, Storing, Answering, Lingering, Closed };

    void Arm(int millis);
    // Enters or leaves the worker's sessions waiting for their request.
    void MarkWaiting(bool waiting);
    void MarkSending(bool sending);
    // A kept body goes out a piece at a time, each write what the socket takes, so that its
    // progress can be watched.
    void WriteKept();
    void OnDeadline();
    // The request line and headers have arrived (`size` bytes of Buffer): refuses a folded
    // header line, which the parser would quietly join, and reads the rest.
    void OnHead(boost::beast::error_code error, size_t size);
    void ReadHead();
    // The request has been read, or not: what HTTP itself refuses (too large, too slow,
    // malformed, a shape a proxy could read otherwise) is refused here; what a request that
    // is whole gets is the router's (WebRoutes).
    void OnRead(boost::beast::error_code error);
    // A turned-away request: the game's POST gets 503 with the last good table, the rest 503.
    void AnswerTurnedAway(boost::beast::error_code error);
    // The game's POST, as the router hands it over: judged by the exchange, its new entries
    // stored by the server's writer, answered back on this session's thread when they are.
    void AnswerGame(const TWebRequest& request);
    void OnStored(bool ok, int stored, const std::string& error);
    TWebRequest Request() const;
    // Serialises the whole reply into one buffer and writes it with one write (a kept body,
    // a file of the browser game, is gathered into the same write from where it lies).
    void Send(const TWebAnswer& answer, const std::string& method, const std::string& path);
    void OnWritten(boost::beast::error_code error);
    void Drain();
    void Close();
    void Log(const std::string& method, const std::string& path, const std::string& status,
             const TWebAnswer* answer) const;

    boost::asio::ip::tcp::socket Socket;
    boost::asio::steady_timer Deadline;
    THttpWorker& Worker;
    const bool TurnedAway;
    const std::string Counted;
    const std::chrono::steady_clock::time_point Began;
    std::string Peer;   // the connection's other end
    std::string Client; // who the request is from: the peer, or whom the trusted proxy names
    TPhase Phase = TPhase::Reading;
    bool TimedOut = false;
    unsigned Armed = 0;     // deadlines set so far: the one that counts
    bool Unused = false;    // closed by the stop before its client sent anything
    bool InWaiting = false; // among the worker's waiting sessions
    bool InSending = false; // among the worker's sessions writing a kept body
    bool Stopping = false;  // the server stops: a kept body has only its grace left
    size_t HeadSent = 0, KeptSent = 0;
    size_t SentAtCheck = 0; // head and kept bytes written at the last look at the progress
    boost::beast::flat_buffer Buffer;
    boost::beast::http::request_parser<boost::beast::http::string_body> Parser;
    std::string Out;
    std::string LogMethod, LogPath, LogStatus;
    TWebAnswer Answered;
    TWebAnswer GameAnswer; // the game's, while its entries are being stored
    std::array<char, 1024> Scrap{};
    size_t Drained = 0;
    size_t HeadScanned = 0; // of Buffer, looked through for the headers' end
};
