#include "server/listener/THttpSession.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server/exchange/TEntryWriter.h"
#include "server/listener/ClientAddress.h"
#include "server/listener/ReplyHeaders.h"
#include "server/log/LogText.h"
#include "server/routes/WebRoutes.h"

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
// linger bound, as long as it moves: at every look, so many milliseconds apart, at least so
// many bytes more must have left, or the client (reading slower than 16 KB/s, or not at all)
// is let go. Measured as progress, not against the file's size: a client that stops reading
// is let go within seconds whatever the file.
constexpr int PROGRESS_MILLIS = 2000;
constexpr size_t PROGRESS_BYTES = 32 * 1024;
// What a large file still being written gets once the server stops: well inside the 15 s a
// service manager waits before it kills.
constexpr int STOP_GRACE_MILLIS = 3000;
// How long a turned-away connection is read, to see whether it is the game's: the game
// sends its request at once, and a turned-away connection must not hold its slot long.
constexpr int TURNED_AWAY_MILLIS = 1000;
constexpr std::string_view HEAD_END = "\r\n\r\n";
// How long the game's POST waits for its entries to be stored before it is answered anyway,
// with the table and without the word "stored": the game gives up 2 s after sending, and the
// way back takes a little of that too.
constexpr int STORE_WAIT_MILLIS = 1500;

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Why a request that parsed is refused all the same ("" when it is not): shapes that a proxy
// in front could read otherwise than we do, so that a request could hide in another one.
std::string ShapeFault(const http::request<http::string_body>& message) {
    const auto codings = message.find(http::field::transfer_encoding);
    if (codings != message.end()) {
        if (message.find(http::field::content_length) != message.end())
            return "Transfer-Encoding with Content-Length";
        if (!beast::iequals(codings->value(), "chunked"))
            return "a Transfer-Encoding other than chunked";
    }
    if (message.version() >= 11 && message.find(http::field::host) == message.end())
        return "no Host";
    return "";
}

} // namespace

THttpSession::THttpSession(tcp::socket socket, THttpWorker& worker, bool turnAway,
                           std::string counted)
    : Socket(std::move(socket)), Deadline(Socket.get_executor()), Worker(worker),
      TurnedAway(turnAway), Counted(std::move(counted)), Began(std::chrono::steady_clock::now()),
      Buffer(BUFFER_LIMIT) {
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
    MarkSending(false);
    if (!Counted.empty()) Worker.Shared.Addresses.Leave(Counted);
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

void THttpSession::MarkSending(bool sending) {
    if (sending == InSending) return;
    InSending = sending;
    std::lock_guard lock(Worker.WaitingLock);
    if (sending) {
        Worker.Sending.insert(this);
    } else {
        Worker.Sending.erase(this);
    }
}

void THttpSession::CloseUnused(THttpWorker& worker) {
    std::vector<std::shared_ptr<THttpSession>> waiting, sending;
    {
        std::lock_guard lock(worker.WaitingLock);
        // One whose last owner is letting it go just now needs nothing more.
        for (THttpSession* session : worker.Waiting) {
            if (auto alive = session->weak_from_this().lock()) waiting.push_back(std::move(alive));
        }
        for (THttpSession* session : worker.Sending) {
            if (auto alive = session->weak_from_this().lock()) sending.push_back(std::move(alive));
        }
    }
    for (const auto& session : sending) {
        session->Stopping = true;
        session->Arm(STOP_GRACE_MILLIS);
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
    // A deadline that expired just as it was set anew may already be on its way: only the
    // latest one counts.
    const unsigned armed = ++Armed;
    Deadline.async_wait([self = shared_from_this(), armed](beast::error_code error) {
        if (!error && armed == self->Armed) self->OnDeadline();
    });
}

void THttpSession::Start() {
    // One deadline for the whole request: a client that trickles a byte at a time cannot
    // hold a connection longer than a fast one; the headers have a shorter one of their own
    // (see OnDeadline). A turned-away one has only a moment.
    const TServerSettings& settings = Worker.Shared.Settings;
    Arm(TurnedAway ? TURNED_AWAY_MILLIS : std::min(settings.HeaderMillis, settings.RequestMillis));
    // A client sends its request with the connection, so it has mostly arrived by now: read
    // what is there without waiting, and answer at once, instead of a round through the
    // thread's queue of handlers for each step. Only what is still missing is waited for.
    // First the headers whole, as they came (see OnHead).
    beast::error_code now;
    Socket.non_blocking(true, now);
    ReadHead();
}

void THttpSession::ReadHead() {
    for (;;) {
        const std::string_view got(static_cast<const char*>(Buffer.data().data()), Buffer.size());
        const size_t end = got.find(HEAD_END, HeadScanned);
        if (end != std::string_view::npos) {
            OnHead({}, end + HEAD_END.size());
            return;
        }
        HeadScanned = got.size() < HEAD_END.size() ? 0 : got.size() - HEAD_END.size() + 1;
        if (Buffer.size() >= Buffer.max_size()) {
            OnHead(asio::error::not_found, 0);
            return;
        }
        const auto space =
            Buffer.prepare(std::min<size_t>(4096, Buffer.max_size() - Buffer.size()));
        if (Socket.non_blocking()) {
            // What has arrived is read at once, without a round through the thread's queue.
            beast::error_code now;
            const size_t read = Socket.read_some(space, now);
            if (!now) {
                Buffer.commit(read);
                continue;
            }
            if (now != asio::error::would_block) {
                OnHead(now, 0);
                return;
            }
        }
        MarkWaiting(true);
        Socket.async_read_some(space,
                               [self = shared_from_this()](beast::error_code error, size_t read) {
                                   self->Buffer.commit(read);
                                   if (error) {
                                       self->OnHead(error, 0);
                                   } else {
                                       self->ReadHead();
                                   }
                               });
        return;
    }
}

void THttpSession::OnHead(beast::error_code error, size_t size) {
    if (error == asio::error::not_found) {
        // The buffer is full and the headers have not ended.
        OnRead(http::error::header_limit);
        return;
    }
    if (error) {
        OnRead(error);
        return;
    }
    // A header line that goes on in the next one (obs-fold) is refused, not joined: a proxy
    // in front may read it otherwise than the parser, and no client of ours sends one.
    const std::string_view head(static_cast<const char*>(Buffer.data().data()), size);
    if (head.find("\r\n ") < size - 2 || head.find("\r\n\t") < size - 2) {
        MarkWaiting(false);
        Deadline.cancel();
        Phase = TPhase::Answering;
        Send(Refusal(400, "a folded header line"), "-", "-");
        return;
    }
    beast::error_code now;
    if (Socket.non_blocking()) {
        http::read(Socket, Buffer, Parser, now);
        if (now != asio::error::would_block) {
            OnRead(now);
            return;
        }
    }
    MarkWaiting(true);
    http::async_read(
        Socket, Buffer, Parser,
        [self = shared_from_this()](beast::error_code read, size_t) { self->OnRead(read); });
}

void THttpSession::OnDeadline() {
    if (Phase == TPhase::Reading && !TurnedAway && Parser.is_header_done()) {
        // The headers came in time: what is left of the whole request's deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Began + std::chrono::milliseconds(Worker.Shared.Settings.RequestMillis) -
            std::chrono::steady_clock::now());
        if (left.count() > 0) {
            Arm(int(left.count()));
            return;
        }
    }
    if (InSending && !Stopping) {
        const size_t sent = HeadSent + KeptSent;
        if (sent - SentAtCheck >= PROGRESS_BYTES) {
            SentAtCheck = sent;
            Arm(PROGRESS_MILLIS);
            return;
        }
        Answered.Note = "the client reads too slowly";
    }
    if (InSending && Stopping) Answered.Note = "the server stops";
    if (Phase == TPhase::Reading) {
        TimedOut = true;
        beast::error_code ignored;
        Socket.cancel(ignored);
    } else if (Phase == TPhase::Storing) {
        Worker.Exchange.NotYet(GameAnswer, "not stored within " +
                                               std::to_string(STORE_WAIT_MILLIS) +
                                               " ms; the writer keeps the entries");
        Send(GameAnswer, "POST", GAME_PATH);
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
    if (TurnedAway) {
        AnswerTurnedAway(error);
        return;
    }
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
    const std::string shape = ShapeFault(Parser.get());
    if (!shape.empty()) {
        Send(Refusal(400, shape), "-", "-");
        return;
    }
    const TWebRequest request = Request();
    Client = request.Client;
    const TSite site{{Worker.Tables, Worker.Shared.StoreTrouble},
                     Worker.Shared.Game.get(),
                     Worker.Shared.PageLimit,
                     Worker.Shared.Settings.FixedReply};
    const TRouting routing = Route(request, site, int64_t(std::time(nullptr)), SteadyMillis());
    if (routing.ToExchange) {
        AnswerGame(request);
        return;
    }
    Send(routing.Answer, request.Method, request.Path);
}

void THttpSession::AnswerTurnedAway(beast::error_code error) {
    TWebAnswer answer = Refusal(503, "too many connections");
    if (!error && !TimedOut) {
        const TWebRequest request = Request();
        if (request.Method == "POST" && request.Path == GAME_PATH) {
            answer.Body = Worker.Tables.GameBody();
            Send(answer, request.Method, request.Path);
            return;
        }
    }
    Send(answer, "-", "-");
}

void THttpSession::AnswerGame(const TWebRequest& request) {
    std::vector<TStoredEntry> accepted;
    if (Worker.Exchange.Judge(request, int64_t(std::time(nullptr)), SteadyMillis(), GameAnswer,
                              accepted)) {
        Send(GameAnswer, request.Method, request.Path);
        return;
    }
    // The deadline keeps this thread's context running until the session is answered, also
    // while the server stops; an outcome that comes after the answer finds the session past
    // it, or its thread ended.
    Phase = TPhase::Storing;
    Arm(STORE_WAIT_MILLIS);
    Worker.Writer.Submit(
        accepted, [self = shared_from_this()](bool ok, int stored, const std::string& error) {
            asio::post(self->Worker.Io,
                       [self, ok, stored, error] { self->OnStored(ok, stored, error); });
        });
}

void THttpSession::OnStored(bool ok, int stored, const std::string& error) {
    if (Phase != TPhase::Storing) return;
    Deadline.cancel();
    if (ok) {
        Worker.Exchange.Finish(GameAnswer, stored);
    } else {
        Worker.Exchange.NotYet(GameAnswer, error);
    }
    Send(GameAnswer, "POST", GAME_PATH);
}

void THttpSession::Send(const TWebAnswer& answer, const std::string& method,
                        const std::string& path) {
    Phase = TPhase::Answering;
    http::response<http::empty_body> head{http::int_to_status(unsigned(answer.Status)), 11};
    head.set(http::field::content_type, answer.ContentType);
    head.set(http::field::connection, "close");
    // The game's POST (also one turned away) carries only the short ones: its reply is one
    // segment.
    for (const auto& [name, value] :
         ReplyHeaders(path, path == GAME_PATH && method == "POST", std::time(nullptr)))
        head.set(name, value);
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
    if (kept > 0) {
        // Head and kept bytes gathered into the writes from where they lie; the gentle close
        // gets its linger bound once they are out.
        HeadSent = KeptSent = SentAtCheck = 0;
        MarkSending(true);
        Arm(PROGRESS_MILLIS);
        WriteKept();
        return;
    }
    // Writing and the gentle close together have the linger bound and no more.
    Arm(Worker.Shared.Settings.LingerMillis);
    const auto written = [self = shared_from_this()](beast::error_code error, size_t) {
        self->OnWritten(error);
    };
    if (Socket.non_blocking()) {
        // Mostly all of it fits into the socket's buffer at once; the rest goes when it can.
        beast::error_code error;
        const size_t sent = asio::write(Socket, asio::buffer(Out), error);
        if (error != asio::error::would_block) {
            OnWritten(error);
            return;
        }
        Out.erase(0, sent);
    }
    asio::async_write(Socket, asio::buffer(Out), written);
}

void THttpSession::WriteKept() {
    const std::string& kept = *Answered.KeptBody;
    if (HeadSent == Out.size() && KeptSent == kept.size()) {
        MarkSending(false);
        Arm(Worker.Shared.Settings.LingerMillis);
        OnWritten({});
        return;
    }
    const std::array<asio::const_buffer, 2> pieces{
        asio::buffer(Out.data() + HeadSent, Out.size() - HeadSent),
        asio::buffer(kept.data() + KeptSent, kept.size() - KeptSent)};
    Socket.async_write_some(
        pieces, [self = shared_from_this()](beast::error_code error, size_t sent) {
            const size_t ofHead = std::min(sent, self->Out.size() - self->HeadSent);
            self->HeadSent += ofHead;
            self->KeptSent += sent - ofHead;
            if (error || self->Phase == TPhase::Closed) {
                self->MarkSending(false);
                self->OnWritten(error ? error : asio::error::operation_aborted);
                return;
            }
            self->WriteKept();
        });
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
    // Every value a client chose is bounded and made printable.
    std::string line = LogText(Client) + " " + LogText(method) + " " + LogText(path);
    if (answer && method == "POST" && path == GAME_PATH) {
        line += " entries " + std::to_string(answer->Received) + " stored " +
                std::to_string(answer->Stored) + " refused " + std::to_string(answer->Refused);
    }
    line += " status " + LogText(status) + " " + std::to_string(millis) + " ms";
    if (answer && !answer->Note.empty()) line += " (" + LogText(answer->Note) + ")";
    // A status that is no number is a request that ended without a reply: an error too.
    const bool refused = status.empty() || status[0] < '2' || status[0] > '3';
    Worker.Shared.Log.Request(line, refused);
}
