// A client that fetches a large file of the browser game and reads slowly or not at all holds
// its connection seconds, not minutes, and does not hold up a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Loopback.h"
#include "RawClient.h"
#include "RunningServer.h"

using namespace RawClient;
namespace fs = std::filesystem;

namespace {

// A folder with the page and a music file large enough that loopback's socket buffers cannot
// take it all (not compressible, and asked for without gzip).
class BigFileFolder {
  public:
    BigFileFolder() {
        char pattern[] = "/tmp/glitzerpost-big-XXXXXX";
        Folder = mkdtemp(pattern) ? pattern : "";
        std::ofstream(Folder + "/index.html") << "<!doctype html><title>Glitzerpost</title>";
        std::string bytes(24 << 20, '\0');
        uint32_t seed = 7;
        for (char& c : bytes) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        std::ofstream(Folder + "/musik.ogg", std::ios::binary) << bytes;
    }
    ~BigFileFolder() {
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }
    std::string Folder;
};

// Asks for the file on a connection with a small receive buffer; reads nothing.
int AskForTheFile(uint16_t port) {
    const int fd = Loopback::Connect(port, [](int socket) {
        const int small = 4096;
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        return true;
    });
    if (fd < 0) return -1;
    SendAll(fd, "GET /spielen/musik.ogg HTTP/1.1\r\nhost: x\r\nconnection: close\r\n\r\n");
    return fd;
}

// Waits, at most `seconds`, until the server has `count` connections open.
bool OpenBecome(RunningServer& server, int count, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (server.Http().OpenConnections() != count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return server.Http().OpenConnections() == count;
}

TServerSettings WithFolder(const BigFileFolder& folder) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.WebGame = folder.Folder;
    return settings;
}

} // namespace

TEST(SlowReader, AClientThatReadsNothingOfALargeFileIsLetGo) {
    const BigFileFolder folder;
    RunningServer server(WithFolder(folder));
    ASSERT_TRUE(server.Started());
    const int fd = AskForTheFile(server.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(OpenBecome(server, 1, 10));
    // Before, the write had a millisecond for every 16 bytes of the file: 25 minutes here.
    // Now a write that stops moving ends within a few seconds; thirty leave room for a slow
    // machine.
    EXPECT_TRUE(OpenBecome(server, 0, 30)) << "a client reading nothing still holds its connection";
    close(fd);
    const std::string reply = Exchange(server.Port(), GameRequest(GameBody({})));
    EXPECT_EQ(Status(reply), 200) << reply;
}

TEST(SlowReader, AStopEndsALargeFileBeingReadSlowly) {
    const BigFileFolder folder;
    RunningServer server(WithFolder(folder));
    ASSERT_TRUE(server.Started());
    const int fd = AskForTheFile(server.Port());
    ASSERT_GE(fd, 0);
    // Fast enough never to be let go for slowness (the whole file would take minutes).
    std::atomic<bool> giveUp{false};
    std::atomic<size_t> got{0};
    std::thread reader([&] {
        char chunk[16384];
        while (!giveUp) {
            const ssize_t read = recv(fd, chunk, sizeof chunk, 0);
            if (read <= 0) break;
            got += size_t(read);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (got < 100000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.Http().Stop();
    auto waited = std::async(std::launch::async, [&] { server.Http().Wait(); });
    // The service manager waits 15 s before it kills; the stop is done well inside it.
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(12)), std::future_status::ready)
        << "the stop waits for a slow reader";
    giveUp = true;
    shutdown(fd, SHUT_RDWR);
    reader.join();
    close(fd);
    waited.wait();
    EXPECT_LT(got.load(), size_t(24 << 20)) << "the file was read whole before the stop";
}
