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
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/exchange/TRecordingExchange.h"
#include "server/listener/THttpConnection.h"
#include "server/listener/THttpWorker.h"
#include "server/request/TWebAnswer.h"

// Reads the request and chooses its answer; the connection underneath writes it and closes.
class THttpSession : public THttpConnection {
  public:
    // Counts itself among the open connections (or, with `turnAway`, among those only told
    // 503, with `admin` among the admin address's) until it ends; it leaves the count of its
    // client's address under `counted` (entered by whoever made it; "" for none).
    THttpSession(boost::asio::ip::tcp::socket socket, THttpWorker& worker, bool turnAway,
                 std::string counted, bool admin = false);
    ~THttpSession() override;
    THttpSession(const THttpSession&) = delete;
    THttpSession& operator=(const THttpSession&) = delete;

    // On the worker's thread: reads the request, or at once says 503 when turned away.
    void Start();
    // On the worker's thread, once the server stops: closes the worker's sessions whose
    // client has not sent a byte; a request already begun is still read and answered. A
    // large file being written gets a few seconds more to reach its client.
    static void CloseUnused(THttpWorker& worker);

  private:
    std::shared_ptr<THttpSession> Self();
    // Enters or leaves the worker's sessions waiting for their request.
    void MarkWaiting(bool waiting);
    // While reading: the headers' deadline, then the whole request's; while storing: the
    // answer without "stored".
    void OnDeadline() override;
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
    // The game's recordings: each replayed on the queue, the accepted stored by the writer,
    // answered back on this session's thread.
    void AnswerRecordings(const TWebRequest& request);
    void OnReplayed(size_t item, const TReplayAnswer& replay);
    void OnRecordingsStored(bool ok);
    TWebRequest Request() const;
    // The count this session is one of.
    std::atomic<int>& OpenCount() const;

    const bool TurnedAway;
    const std::string Counted;
    std::string Peer; // the connection's other end
    bool TimedOut = false;
    bool Unused = false;    // closed by the stop before its client sent anything
    bool InWaiting = false; // among the worker's waiting sessions
    boost::beast::flat_buffer Buffer;
    boost::beast::http::request_parser<boost::beast::http::string_body> Parser;
    TWebAnswer GameAnswer; // the game's, while its entries are being stored
    // The recordings request's, while they are replayed and stored.
    bool ForRecordings = false;
    std::vector<TRecordingItem> Items;
    size_t Unreplayed = 0;     // of Items, those whose replay has not come back
    std::vector<int> Accepted; // the indices whose replay bears their entry out
    size_t HeadScanned = 0;    // of Buffer, looked through for the headers' end
};
