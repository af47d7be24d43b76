#pragma once
// The real server, in-process on 127.0.0.1 at a port the system chose, on an SQLite file of
// the test's own; stopped and removed at the end of the test.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "highscores/THighscore.h"
#include "server/listener/THttpServer.h"
#include "server/settings/TServerSettings.h"
#include "server/store/TScoreStore.h"

class RunningServer {
  public:
    // Two threads, a rate limit no test reaches by accident, the usual deadlines; entries
    // shown without their replay (--show-unreplayed).
    static TServerSettings TestSettings();

    explicit RunningServer(const TServerSettings& settings = TestSettings());
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    bool Started() const { return Running; }
    uint16_t Port() const { return Server.Port(); }
    THttpServer& Http() { return Server; }
    // The SQLite file it stores in.
    const std::string& Path() const { return File; }
    // Every entry stored, read through a connection of the test's own.
    std::vector<TStoredEntry> Stored();

  private:
    std::string Directory;
    std::string File;
    THttpServer Server;
    bool Running = false;
};

// An entry as the game makes it, signed with the game's checksum; by default from a game of
// half an hour, long enough for any score a test posts.
std::shared_ptr<THighscore> GameEntry(int32_t score, const std::string& name, int32_t timestamp,
                                      int32_t uid1 = 1000, int32_t uid2 = 1801000);
// The body the game sends for these entries (its own Dump).
std::string GameBody(const std::vector<std::shared_ptr<THighscore>>& entries);
// The calendar now, less a little: a time any entry may have.
int32_t RecentSeconds();
