/*
 * Starts the server on a SQLite file in a fresh directory and takes both down with the object. The
 * helpers below need no server: they build signed entries and the body that carries them, and
 * Stored reads back what was kept by opening the same file a second time.
 */
#include "RunningServer.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "highscores/THighscoreList.h"
#include "server/store/sqlite/TSqliteStore.h"

TServerSettings RunningServer::TestSettings() {
    TServerSettings settings;
    settings.Address = "127.0.0.1";
    settings.Port = 0;
    settings.Threads = 2;
    settings.RateLimit = 100000;
    settings.PageRateLimit = 100000;
    settings.MaxConnections = 64;
    // The list's path as it was before the replays: what a game posts is shown. The replays'
    // tests turn this off.
    settings.ShowUnreplayed = true;
    return settings;
}

RunningServer::RunningServer(const TServerSettings& settings) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/glitzerpost-server-XXXXXX";
    Directory = mkdtemp(pattern) ? pattern : "";
    File = Directory + "/scores.sqlite";
    std::string error;
    Running = Server.Start(
        settings, [&](std::string& why) { return OpenSqliteStore(File, why); }, error);
    // A constructor cannot use ASSERT, so a failed start is recorded and the test runs on until it
    // checks Started().
    EXPECT_TRUE(Running) << error;
}

RunningServer::~RunningServer() {
    // Stop, then Wait, and the directory last, so that the database is not deleted under a running
    // server.
    Server.Stop();
    Server.Wait();
    std::error_code ignored;
    if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
}

std::vector<TStoredEntry> RunningServer::Stored() {
    std::string error;
    std::vector<TStoredEntry> rows;
    const std::unique_ptr<TScoreStore> store = OpenSqliteStore(File, error);
    EXPECT_TRUE(store) << error;
    if (store) {
        EXPECT_TRUE(store->All(rows)) << store->LastError();
    }
    return rows;
}

std::shared_ptr<THighscore> GameEntry(int32_t score, const std::string& name, int32_t timestamp,
                                      int32_t uid1, int32_t uid2) {
    auto entry = THighscore::Create(score, name, timestamp, uid1, uid2, 0);
    // Computed from the finished entry, so it can be set only after Create.
    entry->Checksum = entry->CreateChecksum();
    return entry;
}

std::string GameBody(const std::vector<std::shared_ptr<THighscore>>& entries) {
    THighscoreList list;
    for (const auto& entry : entries) list.List.AddLast(entry);
    return list.Dump();
}

int32_t RecentSeconds() {
    return int32_t(std::time(nullptr) - 3600);
}
