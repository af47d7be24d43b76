#include "server/listener/THttpConnection.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <sstream>

#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/write.hpp>

#include "server/exchange/TRecordingExchange.h"
#include "server/listener/ReplyHeaders.h"
#include "server/log/LogText.h"
#include "server/routes/WebRoutes.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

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

} // namespace

THttpConnection::THttpConnection(tcp::socket socket, THttpWorker& worker)
    : Socket(std::move(socket)), Deadline(Socket.get_executor()), Worker(worker),
      Began(std::chrono::steady_clock::now()) {
    // The reply is one small write: it must leave at once, not wait for an acknowledgement.
    beast::error_code error;
    Socket.set_option(tcp::no_delay(true), error);
}

THttpConnection::~THttpConnection() {
    MarkSending(false);
}

void THttpConnection::MarkSending(bool sending) {
    if (sending == InSending) return;
    InSending = sending;
    Worker.Mark(Worker.Sending, this, sending);
}

void THttpConnection::StopSending(THttpWorker& worker) {
    for (const auto& connection : worker.Alive(worker.Sending)) {
        connection->Stopping = true;
        connection->Arm(STOP_GRACE_MILLIS);
    }
}

void THttpConnection::Arm(int millis) {
    Deadline.expires_after(std::chrono::milliseconds(millis));
    // A deadline that expired just as it was set anew may already be on its way: only the
    // latest one counts.
    const unsigned armed = ++Armed;
    Deadline.async_wait([self = shared_from_this(), armed](beast::error_code error) {
        if (!error && armed == self->Armed) self->OnDeadline();
    });
}

void THttpConnection::OnDeadline() {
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
    if (Phase != TPhase::Closed) Close();
}

void THttpConnection::Send(const TWebAnswer& answer, const std::string& method,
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

void THttpConnection::WriteKept() {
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

void THttpConnection::OnWritten(beast::error_code error) {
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

void THttpConnection::Drain() {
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

void THttpConnection::Close() {
    if (Phase == TPhase::Closed) return;
    Phase = TPhase::Closed;
    Deadline.cancel();
    beast::error_code ignored;
    Socket.close(ignored);
}

void THttpConnection::Log(const std::string& method, const std::string& path,
                          const std::string& status, const TWebAnswer* answer) const {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - Began)
                            .count();
    const auto millis = micros / 1000;
    // A status that is no number is a request that ended without a reply.
    int code = 0;
    std::from_chars(status.data(), status.data() + status.size(), code);
    TServerMetrics& metrics = Worker.Shared.Metrics;
    const TRoute route = AdminPort ? TRoute::Admin : RouteOf(path);
    metrics.Request(route, code);
    if (route == TRoute::Game && method == "POST") metrics.ExchangeMicros.Observe(micros);
    // Every value a client chose is bounded and made printable.
    std::string line = LogText(Client) + " " + LogText(method) + " " + LogText(path);
    if (answer && method == "POST" && path == RECORDINGS_PATH) {
        line += " recordings " + std::to_string(answer->Received) + " accepted " +
                std::to_string(answer->Stored) + " refused " + std::to_string(answer->Refused);
    } else if (answer && method == "POST" && path == GAME_PATH) {
        line += " entries " + std::to_string(answer->Received) + " stored " +
                std::to_string(answer->Stored) + " refused " + std::to_string(answer->Refused);
    }
    line += " status " + LogText(status) + " " + std::to_string(millis) + " ms";
    if (answer && !answer->Note.empty()) line += " (" + LogText(answer->Note) + ")";
    // One that ended without a reply is an error too.
    const bool refused = code < 200 || code > 399;
    Worker.Shared.Log.Request(line, refused);
}
