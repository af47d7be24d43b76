// The server's threads each take the connections they have time for: one held up inside a
// request (a slow disk, a long query) leaves new clients to the others instead of keeping
// its share of them waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "RawClient.h"
#include "server/THttpServer.h"
#include "server/TSqliteStore.h"

using namespace RawClient;

namespace {

// Holds the first table read of any connection until the test lets it go.
class TGate {
  public:
    void PassOrWait() {
        std::unique_lock<std::mutex> hold(Lock);
        if (Used) return;
        Used = true;
        Changed.notify_all();
        Changed.wait(hold, [this] { return Open; });
    }
    bool WaitUntilHolding() {
        std::unique_lock<std::mutex> hold(Lock);
        return Changed.wait_for(hold, std::chrono::seconds(10), [this] { return Used; });
    }
    void Release() {
        const std::lock_guard<std::mutex> hold(Lock);
        Open = true;
        Changed.notify_all();
    }

  private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Used = false;
    bool Open = false;
};

class TGatedStore : public TScoreStore {
  public:
    TGatedStore(std::unique_ptr<TScoreStore> inner, TGate& gate)
        : Inner(std::move(inner)), Gate(gate) {}
    bool Store(const std::vector<TStoredEntry>& entries, int& stored) override {
        return Inner->Store(entries, stored);
    }
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        Gate.PassOrWait();
        return Inner->Best(count, from, until, rows);
    }
    bool SetHidden(int64_t id, bool hidden, bool& found) override {
        return Inner->SetHidden(id, hidden, found);
    }
    bool All(std::vector<TStoredEntry>& rows) override { return Inner->All(rows); }
    std::string LastError() const override { return Inner->LastError(); }

  private:
    std::unique_ptr<TScoreStore> Inner;
    TGate& Gate;
};

const std::string PAGE_REQUEST = "GET / HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";

} // namespace

TEST(ServerThreads, AThreadHeldUpInARequestLeavesNewConnectionsToTheOthers) {
    char pattern[] = "/tmp/glitzerpost-threads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string path = directory + "/scores.sqlite";
    TGate gate;
    {
        THttpServer server;
        TServerSettings settings;
        settings.Address = "127.0.0.1";
        settings.Port = 0;
        settings.Threads = 2;
        std::string error;
        ASSERT_TRUE(server.Start(
            settings,
            [&](std::string& why) -> std::unique_ptr<TScoreStore> {
                std::unique_ptr<TScoreStore> store = OpenSqliteStore(path, why);
                if (!store) return nullptr;
                return std::make_unique<TGatedStore>(std::move(store), gate);
            },
            error))
            << error;

        // The table page reads the table: the first request holds its thread there.
        const int held = Connect(server.Port());
        ASSERT_GE(held, 0);
        ASSERT_TRUE(SendAll(held, PAGE_REQUEST));
        ASSERT_TRUE(gate.WaitUntilHolding());
        // Every new client is answered meanwhile, none left waiting behind the held one.
        for (int client = 0; client < 6; ++client) {
            SCOPED_TRACE(client);
            EXPECT_EQ(Status(Exchange(server.Port(), PAGE_REQUEST)), 200);
        }
        gate.Release();
        EXPECT_EQ(Status(ReadToEnd(held)), 200);
        close(held);
        server.Stop();
        server.Wait();
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}
