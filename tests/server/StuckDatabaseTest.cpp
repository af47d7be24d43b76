// A database that hangs inside its statements (stopped, locked by an operator's ALTER, a disk
// that does not answer) holds up no request: the page and the game's exchange are answered
// from the tables the server keeps, a new entry within the time the game waits, and the
// entries are stored once the database answers again.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "RunningServer.h"
#include "TForwardingStore.h"
#include "TGate.h"
#include "server/listener/THttpServer.h"
#include "server/store/sqlite/TSqliteStore.h"

using namespace RawClient;

namespace {

// Holds every read and write of every connection while `gate` is closed.
class TGatedStore : public TForwardingStore {
  public:
    TGatedStore(std::unique_ptr<TScoreStore> inner, TGate& gate)
        : TForwardingStore(std::move(inner)), Gate(gate) {}
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override {
        Gate.PassOrWait();
        return TForwardingStore::StoreLists(lists, stored);
    }
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        Gate.PassOrWait();
        return TForwardingStore::Best(count, from, until, rows);
    }

  private:
    TGate& Gate;
};

const std::string PAGE_REQUEST = "GET / HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";

int64_t MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// The real server on an SQLite file of its own, every store call of it through one gate;
// stopped and removed at the end.
class TGatedServer {
  public:
    TGatedServer() {
        char pattern[] = "/tmp/glitzerpost-stuck-XXXXXX";
        Directory = mkdtemp(pattern) ? pattern : "";
    }
    ~TGatedServer() {
        // A test that failed with the gate closed still ends.
        Gate.Open();
        Server.Stop();
        Server.Wait();
        std::error_code ignored;
        if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
    }
    bool Start(const TServerSettings& settings, std::string& error) {
        const std::string path = Directory + "/scores.sqlite";
        return !Directory.empty() &&
               Server.Start(
                   settings,
                   [this, path](std::string& why) -> std::unique_ptr<TScoreStore> {
                       std::unique_ptr<TScoreStore> store = OpenSqliteStore(path, why);
                       if (!store) return nullptr;
                       return std::make_unique<TGatedStore>(std::move(store), Gate);
                   },
                   error);
    }

    TGate Gate;
    THttpServer Server;

  private:
    std::string Directory;
};

} // namespace

TEST(StuckDatabase, HoldsUpNoRequestAndTheGameStillGetsTheLastTable) {
    TGatedServer gated;
    TGate& gate = gated.Gate;
    THttpServer& server = gated.Server;
    {
        std::string error;
        ASSERT_TRUE(gated.Start(RunningServer::TestSettings(), error)) << error;
        const std::string anna = GameRequest(GameBody({GameEntry(500, "Anna", RecentSeconds())}));
        ASSERT_EQ(Status(Exchange(server.Port(), anna)), 200);

        gate.Close();
        ASSERT_TRUE(gate.WaitUntilHeld()) << "the server never read its table again";

        // The page, several times, and the list the game sent before: all from what is kept.
        for (int client = 0; client < 4; ++client) {
            SCOPED_TRACE(client);
            EXPECT_EQ(Status(Exchange(server.Port(), PAGE_REQUEST)), 200);
            const std::string known = Exchange(server.Port(), anna);
            EXPECT_EQ(Status(known), 200);
            EXPECT_NE(known.find("500\tAnna"), std::string::npos) << known;
        }
        // A new entry cannot be stored now: answered with the table, not as stored, before
        // the game gives up after its 2 s.
        const std::string bert = GameRequest(GameBody(
            {GameEntry(500, "Anna", RecentSeconds()), GameEntry(700, "Bert", RecentSeconds())}));
        const auto sent = std::chrono::steady_clock::now();
        const std::string waiting = Exchange(server.Port(), bert);
        EXPECT_LT(MillisSince(sent), 2000);
        EXPECT_EQ(Status(waiting), 503) << waiting;
        EXPECT_NE(waiting.find("500\tAnna"), std::string::npos) << waiting;

        // After a few seconds without a table read, the page says it may be out of date.
        std::string page;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            page = Exchange(server.Port(), PAGE_REQUEST);
            if (page.find("nicht aktuell") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < until);
        EXPECT_NE(page.find("nicht aktuell"), std::string::npos) << page;

        // The database answers again: the waiting entry is stored without being sent again,
        // and the next exchange has it in the table.
        gate.Open();
        std::string after;
        const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            after = Exchange(server.Port(), anna);
            if (after.find("700\tBert") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < later);
        EXPECT_NE(after.find("700\tBert"), std::string::npos) << after;
        EXPECT_EQ(Status(after), 200);
        server.Stop();
        server.Wait();
    }
}

// /readyz, for a load balancer: 503 while the database keeps the server waiting past the
// bound (no table read for 3 s), 200 again once it answers; /healthz 200 throughout, the
// process serves all along.
TEST(StuckDatabase, ReadinessGoesAndComesBackWithTheDatabase) {
    TGatedServer gated;
    TGate& gate = gated.Gate;
    THttpServer& server = gated.Server;
    {
        TServerSettings settings = RunningServer::TestSettings();
        settings.AdminAddress = "127.0.0.1";
        std::string error;
        ASSERT_TRUE(gated.Start(settings, error)) << error;
        const uint16_t admin = server.AdminPort();
        const std::string ready = "GET /readyz HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";
        const std::string health = "GET /healthz HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n";
        ASSERT_EQ(Status(Exchange(admin, ready)), 200);

        // Waits up to 20 s for /readyz to answer `status`; the milliseconds it took.
        const auto readyBecomes = [&](int status) {
            const auto start = std::chrono::steady_clock::now();
            while (Status(Exchange(admin, ready)) != status && MillisSince(start) < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return MillisSince(start);
        };
        gate.Close();
        ASSERT_TRUE(gate.WaitUntilHeld()) << "the server never read its table again";
        EXPECT_LT(readyBecomes(503), 20000) << "still ready with the database stuck";
        const std::string stuck = Exchange(admin, ready);
        EXPECT_NE(stuck.find("not ready: "), std::string::npos) << stuck;
        EXPECT_EQ(Status(Exchange(admin, health)), 200);

        gate.Open();
        EXPECT_LT(readyBecomes(200), 20000) << "not ready again once the database answers";
        server.Stop();
        server.Wait();
    }
}
