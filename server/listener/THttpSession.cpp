#include "server/listener/THttpSession.h"

#include <algorithm>
#include <ctime>
#include <string_view>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>

#include "server/exchange/TEntryWriter.h"
#include "server/listener/ClientAddress.h"
#include "server/listener/HttpShape.h"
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
// How long a turned-away connection is read, to see whether it is the game's: the game
// sends its request at once, and a turned-away connection must not hold its slot long.
constexpr int TURNED_AWAY_MILLIS = 1000;
// How long the game's POST waits for its entries to be stored before it is answered anyway,
// with the table and without the word "stored": the game gives up 2 s after sending, and the
// way back takes a little of that too.
constexpr int STORE_WAIT_MILLIS = 1500;

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

THttpSession::THttpSession(tcp::socket socket, THttpWorker& worker, bool turnAway,
                           std::string counted, bool admin)
    : THttpConnection(std::move(socket), worker), TurnedAway(turnAway), Counted(std::move(counted)),
      Buffer(BUFFER_LIMIT) {
    AdminPort = admin;
    OpenCount()++;
    Parser.header_limit(std::uint32_t(HEADER_LIMIT));
    Parser.body_limit(BODY_LIMIT);
    beast::error_code error;
    const tcp::endpoint peer = Socket.remote_endpoint(error);
    Peer = error ? "-" : NormalAddress(peer.address().to_string());
    Client = Peer;
}

THttpSession::~THttpSession() {
    MarkWaiting(false);
    MarkSending(false);
    if (!Counted.empty()) Worker.Shared.Addresses.Leave(Counted);
    OpenCount()--;
}

std::atomic<int>& THttpSession::OpenCount() const {
    if (TurnedAway) return Worker.Shared.Turned;
    return AdminPort ? Worker.Shared.AdminOpen : Worker.Shared.Open;
}

void THttpSession::MarkWaiting(bool waiting) {
    if (waiting == InWaiting) return;
    InWaiting = waiting;
    Worker.Mark(Worker.Waiting, this, waiting);
}

void THttpSession::CloseUnused(THttpWorker& worker) {
    StopSending(worker);
    for (const auto& session : worker.Alive(worker.Waiting)) {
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
        const size_t end = HeadEnd(got, HeadScanned);
        if (end != std::string_view::npos) {
            OnHead({}, end);
            return;
        }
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
        Socket.async_read_some(space, [self = Self()](beast::error_code error, size_t read) {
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
    // The recordings' request is larger than the list's: its own limit, told by its request
    // line before the body is read.
    const std::string_view head(static_cast<const char*>(Buffer.data().data()), size);
    const std::string recordingsLine = "POST " + RECORDINGS_PATH;
    if (head.substr(0, recordingsLine.size()) == recordingsLine &&
        head.size() > recordingsLine.size() &&
        (head[recordingsLine.size()] == ' ' || head[recordingsLine.size()] == '?')) {
        Parser.body_limit(RECORDINGS_BODY_LIMIT);
        Buffer.max_size(HEADER_LIMIT + RECORDINGS_BODY_LIMIT + 1024);
    }
    // A folded header line is refused, not joined: a proxy in front may read it otherwise
    // than the parser.
    if (FoldedHeader({static_cast<const char*>(Buffer.data().data()), size})) {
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
    http::async_read(Socket, Buffer, Parser,
                     [self = Self()](beast::error_code read, size_t) { self->OnRead(read); });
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
    if (Phase == TPhase::Reading) {
        TimedOut = true;
        beast::error_code ignored;
        Socket.cancel(ignored);
    } else if (Phase == TPhase::Storing && ForRecordings) {
        // What is not done by now is done for nobody: the game has stopped waiting. The
        // recordings still replaying are told so later and find the session answered.
        GameAnswer.Status = 503;
        GameAnswer.Note =
            "not replayed and stored within " + std::to_string(RECORDINGS_WAIT_MILLIS) + " ms";
        TRecordingExchange::Finish(GameAnswer, {});
        Send(GameAnswer, "POST", RECORDINGS_PATH);
    } else if (Phase == TPhase::Storing) {
        Worker.Exchange.NotYet(GameAnswer, "not stored within " +
                                               std::to_string(STORE_WAIT_MILLIS) +
                                               " ms; the writer keeps the entries");
        Send(GameAnswer, "POST", GAME_PATH);
    } else {
        // The reply is being written, or the close lingers.
        THttpConnection::OnDeadline();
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
                     Worker.Shared.Settings.FixedReply,
                     AdminPort || Worker.Shared.Settings.AdminOnPublicPort ? &Worker.Shared.Admin
                                                                           : nullptr,
                     AdminPort};
    const TRouting routing = Route(request, site, int64_t(std::time(nullptr)), SteadyMillis());
    if (routing.ToExchange) {
        AnswerGame(request);
        return;
    }
    if (routing.ToRecordings) {
        AnswerRecordings(request);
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
    Worker.Writer.Submit(accepted, [self = Self()](bool ok, int stored, const std::string& error) {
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

void THttpSession::AnswerRecordings(const TWebRequest& request) {
    if (Worker.Recordings.Judge(request, int64_t(std::time(nullptr)), SteadyMillis(), GameAnswer,
                                Items)) {
        Send(GameAnswer, request.Method, request.Path);
        return;
    }
    if (Items.empty()) {
        TRecordingExchange::Finish(GameAnswer, {});
        Send(GameAnswer, request.Method, request.Path);
        return;
    }
    // As for the list: the deadline keeps this thread's context running until the session is
    // answered; what comes back after the answer finds the session past it.
    ForRecordings = true;
    Phase = TPhase::Storing;
    Arm(RECORDINGS_WAIT_MILLIS);
    Unreplayed = Items.size();
    for (size_t at = 0; at < Items.size(); ++at) {
        Worker.Replays.Replay(
            Items[at].Entry.Recording, [self = Self(), at](const TReplayAnswer& replay) {
                asio::post(self->Worker.Io, [self, at, replay] { self->OnReplayed(at, replay); });
            });
    }
}

void THttpSession::OnReplayed(size_t item, const TReplayAnswer& replay) {
    if (Phase != TPhase::Storing) return;
    const std::string why = TRecordingExchange::Verdict(Items[item].Entry, replay);
    if (why.empty()) {
        Accepted.push_back(Items[item].Index);
    } else {
        TRecordingExchange::LogRefusal(Client, Items[item], why);
        ++GameAnswer.Refused;
        if (GameAnswer.Note.empty()) GameAnswer.Note = why;
    }
    if (--Unreplayed > 0) return;
    if (Accepted.empty()) {
        OnRecordingsStored(true);
        return;
    }
    std::sort(Accepted.begin(), Accepted.end());
    std::vector<TStoredEntry> entries;
    for (const TRecordingItem& accepted : Items) {
        if (std::binary_search(Accepted.begin(), Accepted.end(), accepted.Index))
            entries.push_back(accepted.Entry);
    }
    Worker.Writer.Submit(entries, [self = Self()](bool ok, int, const std::string&) {
        asio::post(self->Worker.Io, [self, ok] { self->OnRecordingsStored(ok); });
    });
}

void THttpSession::OnRecordingsStored(bool ok) {
    if (Phase != TPhase::Storing) return;
    Deadline.cancel();
    if (!ok) {
        // Not confirmed: the game sends them again next time.
        GameAnswer.Status = 503;
        GameAnswer.Note = "the replayed entries could not be stored";
        Accepted.clear();
    }
    TRecordingExchange::Finish(GameAnswer, Accepted);
    Send(GameAnswer, "POST", RECORDINGS_PATH);
}

std::shared_ptr<THttpSession> THttpSession::Self() {
    return std::static_pointer_cast<THttpSession>(shared_from_this());
}
