#include "server/listener/THttpServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/exchange/TEntryWriter.h"
#include "server/exchange/TGameReply.h"
#include "server/exchange/TTableKeeper.h"
#include "server/listener/ClientAddress.h"
#include "server/listener/THttpSession.h"
#include "server/listener/THttpWorker.h"
#include "server/log/ServerLog.h"
#include "server/store/TStoreUpkeep.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// How often the store's upkeep runs. Often enough that SQLite's log stays a few megabytes
// at the most the server can write; each round with nothing to copy costs a few system calls.
constexpr int UPKEEP_MILLIS = 250;
// How long accepting waits when the process is out of file descriptors: the connection stays
// in the listening queue meanwhile, and retrying at once would only spin.
constexpr int OUT_OF_FILES_MILLIS = 100;
// Connections open at once on the admin address: a scraper or two, a load balancer's checks.
// More are closed at once; none of them counts against --max-connections, so that a server
// full of players can still be watched.
constexpr int ADMIN_CONNECTIONS = 16;

// What --max-connections can be with the file descriptors the process may open: each
// connection takes one, and as many again may be turned away with a 503. The rest is kept
// for standard input and output, the listening sockets, each thread's io and store (an
// SQLite store opens its file, its log and its shared memory) and the browser game's files
// (opened one folder below the other), and the admin address's connections when it has one.
int ConnectionsAllowed(int threads, bool admin) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return INT32_MAX;
    // The usual soft limit (1024) is far below the hard one: take what is allowed.
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(INT32_MAX)) return INT32_MAX;
    const int64_t reserved = 16 + int64_t(threads) * 12 + (admin ? ADMIN_CONNECTIONS + 1 : 0);
    return int(std::max<int64_t>(1, (int64_t(limit.rlim_cur) - reserved) / 2));
}

bool IsOutOfFiles(const boost::system::error_code& error) {
    return error == asio::error::no_descriptors || error.value() == ENFILE ||
           error == asio::error::no_buffer_space || error == asio::error::no_memory;
}

} // namespace

struct THttpServer::TImpl {
    std::unique_ptr<TServerShared> Shared;
    // The tables every reply and the page show, read on a connection of its own.
    std::unique_ptr<TTableKeeper> Tables;
    std::vector<std::unique_ptr<THttpWorker>> Workers;
    // When the store has upkeep to run beside the writes; ends after the writer's last write.
    std::unique_ptr<TStoreUpkeep> Upkeep;
    // After the workers: it is ended first, while the contexts it answers on still exist.
    std::unique_ptr<TEntryWriter> Writer;
    // After the writer: ended before it, so that a replay's last entries still reach it.
    std::unique_ptr<TReplayQueue> Replays;
    // One per worker, each on the same listening socket: a worker takes the connections it
    // has time for, and one that is held up leaves them to the others.
    std::vector<std::unique_ptr<tcp::acceptor>> Acceptors;
    std::vector<std::unique_ptr<asio::steady_timer>> Pauses; // each acceptor's, see Accept
    // --admin-listen: on the first worker's thread, with its own pause.
    std::unique_ptr<tcp::acceptor> Admin;
    std::unique_ptr<asio::steady_timer> AdminPause;
    uint16_t AdminPort = 0;
    std::atomic<bool> OutOfFiles{false};         // said once when it begins, once when it ends
    std::unique_ptr<asio::steady_timer> Summary; // --log refusals: the counts now and then
    std::vector<std::thread> Threads;
    uint16_t Port = 0;
    std::atomic<bool> Stopping{false};

    void Accept(size_t at);
    void AcceptAdmin();
    // Opens, binds and listens; false with `error` naming `where`.
    static bool Listen(tcp::acceptor& acceptor, const tcp::endpoint& endpoint,
                       const std::string& where, std::string& error);
    // What a scrape reads at its moment.
    TServerGauges Gauges() const;
    void SumUp();
    std::string Period() const; // what a summary covers
    void Accepted(tcp::socket socket, THttpWorker& worker);
};

void THttpServer::TImpl::Accept(size_t at) {
    // The connection's socket belongs to the accepting worker's context: every handler of
    // the session runs on that worker's thread, beside that worker's store.
    Acceptors[at]->async_accept([this, at](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || Stopping) return;
        if (IsOutOfFiles(error)) {
            if (!OutOfFiles.exchange(true)) {
                LogLine("glitzerpost-server: out of file descriptors (" + error.message() +
                        "): new connections wait until some close");
            }
            Pauses[at]->expires_after(std::chrono::milliseconds(OUT_OF_FILES_MILLIS));
            Pauses[at]->async_wait([this, at](boost::system::error_code waited) {
                if (!waited && !Stopping) Accept(at);
            });
            return;
        }
        if (!error && OutOfFiles.exchange(false))
            LogLine("glitzerpost-server: file descriptors free again, accepting");
        if (!error) Accepted(std::move(socket), *Workers[at]);
        // A failed accept (a client gone already, another worker faster) ends only that
        // connection.
        Accept(at);
    });
}

void THttpServer::TImpl::AcceptAdmin() {
    Admin->async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || Stopping) return;
        if (IsOutOfFiles(error)) {
            AdminPause->expires_after(std::chrono::milliseconds(OUT_OF_FILES_MILLIS));
            AdminPause->async_wait([this](boost::system::error_code waited) {
                if (!waited && !Stopping) AcceptAdmin();
            });
            return;
        }
        if (!error && Shared->AdminOpen < ADMIN_CONNECTIONS) {
            std::make_shared<THttpSession>(std::move(socket), *Workers[0], false, "", true)
                ->Start();
        }
        AcceptAdmin();
    });
}

bool THttpServer::TImpl::Listen(tcp::acceptor& acceptor, const tcp::endpoint& endpoint,
                                const std::string& where, std::string& error) {
    boost::system::error_code code;
    if (acceptor.open(endpoint.protocol(), code) ||
        acceptor.set_option(tcp::acceptor::reuse_address(true), code) ||
        acceptor.bind(endpoint, code) ||
        acceptor.listen(asio::socket_base::max_listen_connections, code)) {
        error = "cannot listen on " + where + ": " + code.message();
        return false;
    }
    return true;
}

TServerGauges THttpServer::TImpl::Gauges() const {
    TServerGauges gauges;
    gauges.OpenConnections = Shared->Open;
    gauges.TurnedAwayConnections = Shared->Turned;
    gauges.WriterWaiting = int64_t(Writer->Queued());
    gauges.DatabaseBytes = Tables->DatabaseBytes();
    gauges.GameTableAgeSeconds = Tables->GameTableAgeSeconds();
    gauges.Ready = Shared->StoreTrouble().empty();
    return gauges;
}

void THttpServer::TImpl::SumUp() {
    Summary->expires_after(std::chrono::milliseconds(Shared->Settings.SummaryMillis));
    Summary->async_wait([this](boost::system::error_code error) {
        if (error || Stopping) return;
        LogLine(Shared->Log.TakeSummary(Period()));
        SumUp();
    });
}

std::string THttpServer::TImpl::Period() const {
    const int millis = Shared->Settings.SummaryMillis;
    return millis == 60000 ? "in the last minute" : "in the last " + std::to_string(millis) + " ms";
}

void THttpServer::TImpl::Accepted(tcp::socket socket, THttpWorker& worker) {
    const TServerSettings& settings = Shared->Settings;
    boost::system::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) return; // gone already
    // The trusted proxy speaks for everyone behind it: its connections count only in the
    // total.
    std::string counted = TAddressCounts::Key(peer.address());
    if (!settings.TrustedProxy.empty() &&
        (counted == settings.TrustedProxy || peer.address().to_string() == settings.TrustedProxy))
        counted.clear();
    bool turnAway = Shared->Open >= settings.MaxConnections;
    if (!turnAway && !counted.empty() && !Shared->Addresses.Enter(counted, settings.MaxPerAddress))
        turnAway = true;
    if (turnAway) {
        Shared->Metrics.TurnedAway.Add();
        counted.clear();
        // Told why in a 503 while there is room for that too; past it, just closed.
        if (Shared->Turned >= settings.MaxConnections) return;
    }
    std::make_shared<THttpSession>(std::move(socket), worker, turnAway, std::move(counted))
        ->Start();
}

THttpServer::THttpServer() : Impl(std::make_unique<TImpl>()) {}

THttpServer::~THttpServer() {
    Stop();
    Wait();
}

bool THttpServer::Start(const TServerSettings& requested, const TStoreOpener& openStore,
                        std::string& error) {
    TServerSettings settings = requested;
    boost::system::error_code code;
    // Compared as text with the peer's address: both in the same spelling.
    if (!settings.TrustedProxy.empty())
        settings.TrustedProxy = NormalAddress(settings.TrustedProxy);
    const int allowed = ConnectionsAllowed(settings.Threads, !settings.AdminAddress.empty());
    if (settings.MaxConnections > allowed) {
        LogLine("glitzerpost-server: --max-connections " + std::to_string(settings.MaxConnections) +
                " lowered to " + std::to_string(allowed) +
                ": no more file descriptors allowed (ulimit -n, LimitNOFILE)");
        settings.MaxConnections = allowed;
    }
    Impl->Shared = std::make_unique<TServerShared>(settings);
    if (Impl->Shared->Game && !Impl->Shared->Game->Check(error)) return false;
    std::unique_ptr<TScoreStore> writing = openStore(error);
    // A server that could only refuse every new entry is not started at all.
    if (!writing || !writing->CheckWritable(error)) return false;
    if (writing->HasUpkeep() && writing->LeaveUpkeepToOthers()) {
        std::unique_ptr<TScoreStore> upkeep = openStore(error);
        if (!upkeep) return false;
        Impl->Upkeep = std::make_unique<TStoreUpkeep>(std::move(upkeep), UPKEEP_MILLIS);
    }
    std::unique_ptr<TScoreStore> reading = openStore(error);
    if (!reading) return false;
    // What the tables show; the writer reads the game's table after its writes too.
    reading->ShowOnlyReplayed(!settings.ShowUnreplayed);
    writing->ShowOnlyReplayed(!settings.ShowUnreplayed);
    TServerMetrics* metrics = &Impl->Shared->Metrics;
    Impl->Tables = std::make_unique<TTableKeeper>(std::move(reading), nullptr, metrics);
    if (!Impl->Tables->Start(error)) return false;
    Impl->Writer = std::make_unique<TEntryWriter>(std::move(writing), Impl->Tables.get(), metrics);
    Impl->Replays = std::make_unique<TReplayQueue>(settings.ReplayWorker, settings.ReplayData,
                                                   settings.ReplayWorkers, settings.ReplayMillis,
                                                   RECORDINGS_WAIT_MILLIS);
    Impl->Shared->StoreTrouble = [impl = Impl.get()] {
        // The file itself first: while it is not the one opened, nothing else matters.
        const std::string file = impl->Upkeep ? impl->Upkeep->Trouble() : "";
        if (!file.empty()) return file;
        const std::string failing = impl->Writer->Trouble();
        return failing.empty() ? impl->Tables->Trouble() : failing;
    };
    Impl->Shared->Admin.NotReady = Impl->Shared->StoreTrouble;
    Impl->Shared->Admin.Metrics = [impl = Impl.get()] {
        return impl->Shared->Metrics.Render(impl->Gauges());
    };
    for (int i = 0; i < settings.Threads; ++i) {
        Impl->Workers.push_back(std::make_unique<THttpWorker>(*Impl->Shared, *Impl->Tables,
                                                              *Impl->Writer, *Impl->Replays));
    }

    const auto address = asio::ip::make_address(settings.Address, code);
    if (code) {
        error = "cannot listen on " + settings.Address + ": " + code.message();
        return false;
    }
    const tcp::endpoint endpoint(address, settings.Port);
    const std::string where = settings.Address + ":" + std::to_string(settings.Port);
    auto listening = std::make_unique<tcp::acceptor>(Impl->Workers[0]->Io);
    if (!TImpl::Listen(*listening, endpoint, where, error)) return false;
    Impl->Port = listening->local_endpoint(code).port();
    const int socket = listening->native_handle();
    Impl->Acceptors.push_back(std::move(listening));
    for (size_t at = 1; at < Impl->Workers.size(); ++at) {
        const int copy = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        auto acceptor = std::make_unique<tcp::acceptor>(Impl->Workers[at]->Io);
        if (copy < 0 || acceptor->assign(endpoint.protocol(), copy, code)) {
            if (copy >= 0) close(copy);
            error = "cannot listen on " + where + " with every thread";
            return false;
        }
        Impl->Acceptors.push_back(std::move(acceptor));
    }
    if (!settings.AdminAddress.empty()) {
        const auto adminAddress = asio::ip::make_address(settings.AdminAddress, code);
        const std::string adminWhere =
            settings.AdminAddress + ":" + std::to_string(settings.AdminPort);
        if (code) {
            error = "cannot listen on " + adminWhere + ": " + code.message();
            return false;
        }
        Impl->Admin = std::make_unique<tcp::acceptor>(Impl->Workers[0]->Io);
        if (!TImpl::Listen(*Impl->Admin, tcp::endpoint(adminAddress, settings.AdminPort),
                           adminWhere, error))
            return false;
        Impl->AdminPort = Impl->Admin->local_endpoint(code).port();
        Impl->AdminPause = std::make_unique<asio::steady_timer>(Impl->Workers[0]->Io);
        Impl->AcceptAdmin();
    }
    for (auto& worker : Impl->Workers)
        Impl->Pauses.push_back(std::make_unique<asio::steady_timer>(worker->Io));
    for (size_t at = 0; at < Impl->Workers.size(); ++at) Impl->Accept(at);
    if (settings.LogRefusalsOnly) {
        Impl->Summary = std::make_unique<asio::steady_timer>(Impl->Workers[0]->Io);
        Impl->SumUp();
    }
    for (auto& worker : Impl->Workers) Impl->Threads.emplace_back([&io = worker->Io] { io.run(); });
    return true;
}

uint16_t THttpServer::Port() const {
    return Impl->Port;
}

uint16_t THttpServer::AdminPort() const {
    return Impl->AdminPort;
}

const TServerMetrics& THttpServer::Metrics() const {
    return Impl->Shared->Metrics;
}

uint64_t THttpServer::RepliesWritten() const {
    return Impl->Shared ? Impl->Shared->Written.load() : 0;
}

int THttpServer::OpenConnections() const {
    return Impl->Shared ? Impl->Shared->Open.load() : 0;
}

void THttpServer::Stop() {
    if (Impl->Workers.empty() || Impl->Stopping.exchange(true)) return;
    // Each acceptor on its own thread: once they are closed no accept can hand out a new
    // connection, and each thread may end as soon as its last connection is done. One that
    // has not sent a byte is closed now; a request begun is still answered.
    for (size_t at = 0; at < Impl->Workers.size(); ++at) {
        asio::post(Impl->Workers[at]->Io, [impl = Impl.get(), at] {
            boost::system::error_code ignored;
            if (at < impl->Acceptors.size()) impl->Acceptors[at]->close(ignored);
            if (at < impl->Pauses.size()) impl->Pauses[at]->cancel();
            if (at == 0 && impl->Summary) impl->Summary->cancel();
            if (at == 0 && impl->Admin) impl->Admin->close(ignored);
            if (at == 0 && impl->AdminPause) impl->AdminPause->cancel();
            THttpSession::CloseUnused(*impl->Workers[at]);
            impl->Workers[at]->Work.reset();
        });
    }
}

void THttpServer::Wait() {
    bool joined = false;
    for (std::thread& thread : Impl->Threads) {
        if (!thread.joinable()) continue;
        thread.join();
        joined = true;
    }
    // What was counted since the last summary is not lost at the stop.
    if (joined && Impl->Summary) LogLine(Impl->Shared->Log.TakeSummary("since the last summary"));
}
