#pragma once
// The listening server: a few io threads, each with its own context and acceptor, none with a
// store connection: the writer, the table keeper and the upkeep each open their own. Stop
// lets requests in flight finish.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/metrics/TServerMetrics.h"
#include "server/settings/TServerSettings.h"
#include "server/store/TScoreStore.h"

// Opens one more connection to the database; null with `error` set when it cannot.
using TStoreOpener = std::function<std::unique_ptr<TScoreStore>(std::string& error)>;

class THttpServer {
  public:
    THttpServer();
    ~THttpServer();
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // Opens the store's connections (the writer's, the table keeper's and, when the store has
    // upkeep, the upkeep's), listens and starts the threads. False with `error` in one line
    // when a store cannot be opened or written, the browser game's folder cannot be served or
    // the address cannot be listened on.
    bool Start(const TServerSettings& settings, const TStoreOpener& openStore, std::string& error);
    // The port listened on (the one the system chose, for port 0).
    uint16_t Port() const;
    // The admin address's port (--admin-listen), 0 when there is none.
    uint16_t AdminPort() const;
    // What this server counts, for tests that look at the counts without a scrape.
    const TServerMetrics& Metrics() const;
    // How many replies have been written whole so far, and how many connections are open
    // and being read or answered: for watching the server, and for tests that wait for it.
    uint64_t RepliesWritten() const;
    int OpenConnections() const;
    // Stops accepting; requests in flight are answered. From any thread, more than once.
    void Stop();
    // Returns once the threads have ended: after Stop, when the last request is done.
    void Wait();

  private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
