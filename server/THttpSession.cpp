#include "server/THttpSession.h"

#include <ctime>
#include <mutex>
#include <sstream>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server/ClientAddress.h"
#include "server/ServerLog.h"
#include "server/TEntryWriter.h"
#include "server/TGameReply.h"
#include "server/WebRoutes.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr size_t HEADER_LIMIT = 8 * 1024;
constexpr size_t BODY_LIMIT = 16 * 1024;
// Past the headers and the body, what one request can have left in the buffer.
constexpr size_t BUFFER_LIMIT = HEADER_LIMIT + BODY_LIMIT + 1024;
// What the gentle close reads of a client's leftovers before it closes anyway: the game's
// are 6 bytes; a client that keeps sending gets its reset.
constexpr size_t DRAIN_LIMIT = 4 * 1024;
// The write of a large file (the browser game's module, a few MB) may take longer than the
// linger bound: it gets a millisecond more for every so many bytes, so that a client reading
// slower than 16 KB/s is let go.
constexpr size_t SLOW_CLIENT_BYTES_PER_MILLI = 16;

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A refusal that reached no handler (a request that is too large, too slow or malformed).
TWebAnswer Refusal(int status, std::string note) {
    TWebAnswer answer;
    answer.Status = status;
    answer.Note = std::move(note);
    return answer;
}

// What --fixed-reply answers the game's POST: a table of ten rows of the usual length, made
// once; the store is never asked.
const TWebAnswer& FixedGameAnswer() {
    static const TWebAnswer answer = [] {
        std::vector<TStoredEntry> rows(GAME_REPLY_ROWS);
        for (size_t at = 0; at < rows.size(); ++at) {
            rows[at].Name = "Rentier " + std::to_string(at + 1);
            rows[at].Score = 10000 - int(at) * 100;
        }
        TWebAnswer fixed;
        fixed.Body = TGameReply::Body(rows, GAME_REPLY_MAX_BYTES);
        return fixed;
    }();
    return answer;
}

} // namespace

THttpSession::THttpSession(tcp::socket socket, THttpWorker& worker, bool turnAway)
    : Socket(std::move(socket)), Deadline(Socket.get_executor()), Worker(worker),
      TurnedAway(turnAway), Began(std::chrono::steady_clock::now()), Buffer(BUFFER_LIMIT) {
    (turnAway ? Worker.Shared.Turned : Worker.Shared.Open)++;
    Parser.header_limit(std::uint32_t(HEADER_LIMIT));
    Parser.body_limit(BODY_LIMIT);
    beast::error_code error;
    const tcp::endpoint peer = Socket.remote_endpoint(error);
    Peer = error ? "-" : NormalAddress(peer.address().to_string());
    Client = Peer;
    // The reply is one small write: it must leave at once, not wait for an acknowledgement.
    Socket.set_option(tcp::no_delay(true), error);
}

THttpSession::~THttpSession() {
    MarkWaiting(false);
    (TurnedAway ? Worker.Shared.Turned : Worker.Shared.Open)--;
}

void THttpSession::MarkWaiting(bool waiting) {
    if (waiting == InWaiting) return;
    InWaiting = waiting;
    std::lock_guard lock(Worker.WaitingLock);
    if (waiting) {
        Worker.Waiting.insert(this);
    } else {
        Worker.Waiting.erase(this);
    }
}

void THttpSession::CloseUnused(THttpWorker& worker) {
    std::vector<std::shared_ptr<THttpSession>> waiting;
    {
        std::lock_guard lock(worker.WaitingLock);
        // One whose last owner is letting it go just now needs nothing more.
        for (THttpSession* session : worker.Waiting) {
            if (auto alive = session->weak_from_this().lock()) waiting.push_back(std::move(alive));
        }
    }
    for (const auto& session : waiting) {
        // Bytes that have arrived but wait in the system for the next read count as sent.
        beast::error_code error;
        const size_t arrived = session->Socket.available(error);
        if (error || arrived > 0 || session->Buffer.size() > 0 || session->Parser.got_some())
            continue;
        session->Unused = true;
        beast::error_code ignored;
        session->Socket.cancel(ignored);
    }
}

void THttpSession::Arm(int millis) {
    Deadline.expires_after(std::chrono::milliseconds(millis));
    Deadline.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->OnDeadline();
    });
}

void THttpSession::Start() {
    if (TurnedAway) {
        Send(Refusal(503, "too many connections"), "-", "-");
        return;
    }
    // One deadline for the whole request: a client that trickles a byte at a time cannot
    // hold a connection longer than a fast one.
    Arm(Worker.Shared.Settings.RequestMillis);
    // A client sends its request with the connection, so it has mostly arrived by now: read
    // what is there without waiting, and answer at once, instead of a round through the
    // thread's queue of handlers for each step. Only what is still missing is waited for.
    beast::error_code now;
    Socket.non_blocking(true, now);
    if (!now) {
        http::read(Socket, Buffer, Parser, now);
        if (now != asio::error::would_block) {
            OnRead(now);
            return;
        }
    }
    MarkWaiting(true);
    http::async_read(
        Socket, Buffer, Parser,
        [self = shared_from_this()](beast::error_code error, size_t) { self->OnRead(error); });
}

void THttpSession::OnDeadline() {
    if (Phase == TPhase::Reading) {
        TimedOut = true;
        beast::error_code ignored;
        Socket.cancel(ignored);
    } else if (Phase != TPhase::Closed) {
        Close();
    }
}

TWebRequest THttpSession::Request() const {
    const auto& message = Parser.get();
    TWebRequest request;
    request.Method = std::string(message.method_string());
    const std::string target(message.target());
    request.Path = target.substr(0, target.find('?'));
    request.Body = message.body();
    request.Client = Peer;
    request.AcceptEncoding = std::string(message[http::field::accept_encoding]);
    request.IfNoneMatch = std::string(message[http::field::if_none_match]);
    // Behind a proxy every client has the proxy's address; only the proxy the operator named
    // may say who the client is, or anyone could dodge the rate limit with a header.
    std::vector<std::string_view> realIp;
    for (auto [field, end] = message.equal_range("X-Real-IP"); field != end; ++field)
        realIp.emplace_back(field->value().data(), field->value().size());
    request.Client = RequestClient(Peer, Worker.Shared.Settings.TrustedProxy, realIp);
    return request;
}

void THttpSession::OnRead(beast::error_code error) {
    MarkWaiting(false);
    Deadline.cancel();
    if (Unused && error == asio::error::operation_aborted) {
        // Nobody asked anything: nothing to answer or to log.
        Close();
        return;
    }
    Phase = TPhase::Answering;
    if (TimedOut) {
        Send(Refusal(408, "the request took too long"), "-", "-");
        return;
    }
    if (error == http::error::header_limit) {
        Send(Refusal(431, "headers too large"), "-", "-");
        return;
    }
    if (error == http::error::body_limit || error == http::error::buffer_overflow) {
        Send(Refusal(413, "body too large"), "-", "-");
        return;
    }
    const bool malformed =
        error && error.category() == make_error_code(http::error::bad_method).category() &&
        error != http::error::end_of_stream && error != http::error::partial_message;
    if (malformed) {
        Send(Refusal(400, "malformed HTTP (" + error.message() + ")"), "-", "-");
        return;
    }
    if (error) {
        // The client went away before its request was whole: nobody to answer.
        Log("-", "-", "dropped (" + error.message() + ")", nullptr);
        Close();
        return;
    }
    const TWebRequest request = Request();
    Client = request.Client;
    if (request.Path == GAME_PATH && request.Method == "POST" &&
        !Worker.Shared.Settings.FixedReply) {
        AnswerGame(request);
        return;
    }
    const TWebAnswer answer =
        Worker.Shared.Settings.FixedReply && request.Path == GAME_PATH
            ? FixedGameAnswer()
            : Route(request, Worker.Exchange, *Worker.Store, Worker.Shared.Game.get(),
                    int64_t(std::time(nullptr)), SteadyMillis());
    Send(answer, request.Method, request.Path);
}

void THttpSession::AnswerGame(const TWebRequest& request) {
    auto answer = std::make_shared<TWebAnswer>();
    std::vector<TStoredEntry> accepted;
    if (Worker.Exchange.Judge(request, int64_t(std::time(nullptr)), SteadyMillis(), *answer,
                              accepted)) {
        Send(*answer, request.Method, request.Path);
        return;
    }
    // The guard keeps this thread's context running until the answer is back on it, also
    // while the server stops.
    auto work = asio::make_work_guard(Worker.Io);
    Worker.Writer.Submit(accepted, [self = shared_from_this(), answer,
                                    work](bool ok, int stored, const std::string& error) {
        asio::post(self->Worker.Io, [self, answer, work, ok, stored, error] {
            self->Worker.Exchange.Finish(*answer, ok, stored, error);
            self->Send(*answer, "POST", GAME_PATH);
        });
    });
}

void THttpSession::Send(const TWebAnswer& answer, const std::string& method,
                        const std::string& path) {
    Phase = TPhase::Answering;
    http::response<http::empty_body> head{http::int_to_status(unsigned(answer.Status)), 11};
    head.set(http::field::content_type, answer.ContentType);
    head.set(http::field::connection, "close");
    if (!answer.Allow.empty()) head.set(http::field::allow, answer.Allow);
    if (!answer.CacheControl.empty()) head.set(http::field::cache_control, answer.CacheControl);
    if (!answer.ETag.empty()) head.set(http::field::etag, answer.ETag);
    if (!answer.ContentEncoding.empty())
        head.set(http::field::content_encoding, answer.ContentEncoding);
    if (!answer.Vary.empty()) head.set(http::field::vary, answer.Vary);
    if (!answer.Location.empty()) head.set(http::field::location, answer.Location);
    const std::string& body = answer.KeptBody ? *answer.KeptBody : answer.Body;
    // A 304 has no body and says nothing of its length; a HEAD says the length a GET gets.
    const bool withBody = answer.Status != 304 && method != "HEAD";
    if (answer.Status != 304) head.content_length(body.size());
    std::ostringstream serialised;
    serialised << head;
    Out = serialised.str();
    // Status line, headers and body in one buffer: the game's reply leaves in one write.
    if (withBody && !answer.KeptBody) Out += answer.Body;

    LogMethod = method;
    LogPath = path;
    Answered = answer;
    const size_t kept = withBody && answer.KeptBody ? answer.KeptBody->size() : 0;
    // Writing and the gentle close together have the linger bound and no more (a large file
    // a little more, see above).
    Arm(Worker.Shared.Settings.LingerMillis + int(kept / SLOW_CLIENT_BYTES_PER_MILLI));
    const auto written = [self = shared_from_this()](beast::error_code error, size_t) {
        self->OnWritten(error);
    };
    if (kept == 0 && Socket.non_blocking()) {
        // Mostly all of it fits into the socket's buffer at once; the rest goes when it can.
        beast::error_code error;
        const size_t sent = asio::write(Socket, asio::buffer(Out), error);
        if (error != asio::error::would_block) {
            OnWritten(error);
            return;
        }
        Out.erase(0, sent);
    }
    if (kept > 0) {
        // Head and kept bytes gathered into one write from where they lie.
        const std::array<asio::const_buffer, 2> pieces{asio::buffer(Out),
                                                       asio::buffer(*Answered.KeptBody)};
        asio::async_write(Socket, pieces, written);
    } else {
        asio::async_write(Socket, asio::buffer(Out), written);
    }
}

void THttpSession::OnWritten(beast::error_code error) {
    Log(LogMethod, LogPath,
        error ? "unsent (" + error.message() + ")" : std::to_string(Answered.Status), &Answered);
    if (!error) Worker.Shared.Written++;
    if (error || Phase == TPhase::Closed) {
        Close();
        return;
    }
    // The end of the reply goes out now; the client's last bytes are read before the close,
    // so the close is a FIN and not a reset that could cost the client its unread reply.
    // What the parser already buffered counts as read.
    Phase = TPhase::Lingering;
    beast::error_code ignored;
    Socket.shutdown(tcp::socket::shutdown_send, ignored);
    Drain();
}

void THttpSession::Drain() {
    Socket.async_read_some(
        asio::buffer(Scrap), [self = shared_from_this()](beast::error_code error, size_t got) {
            self->Drained += got;
            if (error || self->Drained > DRAIN_LIMIT || self->Phase == TPhase::Closed) {
                self->Close();
            } else {
                self->Drain();
            }
        });
}

void THttpSession::Close() {
    if (Phase == TPhase::Closed) return;
    Phase = TPhase::Closed;
    Deadline.cancel();
    beast::error_code ignored;
    Socket.close(ignored);
}

void THttpSession::Log(const std::string& method, const std::string& path,
                       const std::string& status, const TWebAnswer* answer) const {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - Began)
                            .count();
    std::string line = Client + " " + method + " " + path;
    if (answer && method == "POST" && path == GAME_PATH) {
        line += " entries " + std::to_string(answer->Received) + " stored " +
                std::to_string(answer->Stored) + " refused " + std::to_string(answer->Refused);
    }
    line += " status " + status + " " + std::to_string(millis) + " ms";
    if (answer && !answer->Note.empty()) line += " (" + answer->Note + ")";
    LogLine(line);
}
