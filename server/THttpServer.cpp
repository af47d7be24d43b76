#include "server/THttpServer.h"

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include "server/TCachedStore.h"
#include "server/TEntryWriter.h"
#include "server/THttpSession.h"
#include "server/THttpWorker.h"
#include "server/TStoreUpkeep.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// How often the store's upkeep runs. Often enough that SQLite's log stays a few megabytes
// at the most the server can write; each round with nothing to copy costs a few system calls.
constexpr int UPKEEP_MILLIS = 250;

} // namespace

struct THttpServer::TImpl {
    std::unique_ptr<TServerShared> Shared;
    TStoreMemory Memory; // in front of every thread's connection
    std::vector<std::unique_ptr<THttpWorker>> Workers;
    // When the store has upkeep to run beside the writes; ends after the writer's last write.
    std::unique_ptr<TStoreUpkeep> Upkeep;
    // After the workers: it is ended first, while the contexts it answers on still exist.
    std::unique_ptr<TEntryWriter> Writer;
    // One per worker, each on the same listening socket: a worker takes the connections it
    // has time for, and one that is held up leaves them to the others.
    std::vector<std::unique_ptr<tcp::acceptor>> Acceptors;
    std::vector<std::thread> Threads;
    uint16_t Port = 0;
    std::atomic<bool> Stopping{false};

    void Accept(size_t at);
    void Accepted(tcp::socket socket, THttpWorker& worker);
};

void THttpServer::TImpl::Accept(size_t at) {
    // The connection's socket belongs to the accepting worker's context: every handler of
    // the session runs on that worker's thread, beside that worker's store.
    Acceptors[at]->async_accept([this, at](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || Stopping) return;
        if (!error) Accepted(std::move(socket), *Workers[at]);
        // A failed accept (no file descriptors left, a client gone already, another worker
        // faster) ends only that connection.
        Accept(at);
    });
}

void THttpServer::TImpl::Accepted(tcp::socket socket, THttpWorker& worker) {
    const TServerSettings& settings = Shared->Settings;
    bool turnAway = false;
    if (Shared->Open >= settings.MaxConnections) {
        // Told why in a 503 while there is room for that too; past it, just closed.
        if (Shared->Turned >= settings.MaxConnections) return;
        turnAway = true;
    }
    std::make_shared<THttpSession>(std::move(socket), worker, turnAway)->Start();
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
    if (!settings.TrustedProxy.empty()) {
        // Compared as text with the peer's address: both in the same spelling.
        settings.TrustedProxy = asio::ip::make_address(settings.TrustedProxy, code).to_string();
    }
    Impl->Shared = std::make_unique<TServerShared>(settings);
    if (Impl->Shared->Game && !Impl->Shared->Game->Check(error)) return false;
    std::unique_ptr<TScoreStore> writing = openStore(error);
    // A server that could only refuse every new entry is not started at all.
    if (!writing || !writing->CheckWritable(error)) return false;
    if (writing->DeferUpkeep()) {
        std::unique_ptr<TScoreStore> upkeep = openStore(error);
        if (!upkeep) return false;
        Impl->Upkeep = std::make_unique<TStoreUpkeep>(std::move(upkeep), UPKEEP_MILLIS);
    }
    Impl->Writer = std::make_unique<TEntryWriter>(std::move(writing), Impl->Memory);
    for (int i = 0; i < settings.Threads; ++i) {
        std::unique_ptr<TScoreStore> store = openStore(error);
        if (!store) return false;
        // An operator's hiding commits on a worker's connection.
        if (Impl->Upkeep) store->DeferUpkeep();
        Impl->Workers.push_back(std::make_unique<THttpWorker>(
            *Impl->Shared, std::make_unique<TCachedStore>(std::move(store), Impl->Memory),
            *Impl->Writer));
    }

    const auto address = asio::ip::make_address(settings.Address, code);
    if (code) {
        error = "cannot listen on " + settings.Address + ": " + code.message();
        return false;
    }
    const tcp::endpoint endpoint(address, settings.Port);
    const std::string where = settings.Address + ":" + std::to_string(settings.Port);
    auto listening = std::make_unique<tcp::acceptor>(Impl->Workers[0]->Io);
    if (listening->open(endpoint.protocol(), code) ||
        listening->set_option(tcp::acceptor::reuse_address(true), code) ||
        listening->bind(endpoint, code) ||
        listening->listen(asio::socket_base::max_listen_connections, code)) {
        error = "cannot listen on " + where + ": " + code.message();
        return false;
    }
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
    for (size_t at = 0; at < Impl->Workers.size(); ++at) Impl->Accept(at);
    for (auto& worker : Impl->Workers) Impl->Threads.emplace_back([&io = worker->Io] { io.run(); });
    return true;
}

uint16_t THttpServer::Port() const {
    return Impl->Port;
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
            THttpSession::CloseUnused(*impl->Workers[at]);
            impl->Workers[at]->Work.reset();
        });
    }
}

void THttpServer::Wait() {
    for (std::thread& thread : Impl->Threads) {
        if (thread.joinable()) thread.join();
    }
}
