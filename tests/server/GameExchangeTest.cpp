// The game's own online exchange (NetLoad, on the headless back end) against the real server
// on this machine: what the player sends is what the server stores, and the table the game
// shows is the server's.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RunningServer.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "highscores/THighscoreServer.h"
#include "platform/headless/Headless.h"

namespace {

struct TShown {
    int32_t Score;
    std::string Name;
    bool operator==(const TShown&) const = default;
};

class GameExchange : public testing::Test {
  protected:
    void SetUp() override {
        Headless::Reset();
        THighscoreList::Init();
        Saved = HighscoreServer();
    }
    void TearDown() override {
        SetHighscoreServer(Saved);
        Headless::Reset();
    }

    // The player's local list, as the game holds it.
    static void Local(const std::vector<std::shared_ptr<THighscore>>& entries) {
        LocalHighscores->List.Clear();
        for (const auto& entry : entries) LocalHighscores->List.AddLast(entry);
    }

    // "Online": the game's whole exchange with the server. The game's waits take no real time
    // here; the first lets the server's reply arrive.
    std::vector<TShown> Online(RunningServer& server) {
        SetHighscoreServer({"127.0.0.1", "highscores.example", server.Port(), 3000});
        const uint64_t before = server.Http().RepliesWritten();
        Headless::SetDelayHook([&](int32_t) {
            for (int i = 0; i < 500 && server.Http().RepliesWritten() == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        testing::internal::CaptureStdout();
        OnlineHighscores->NetLoad();
        testing::internal::GetCapturedStdout();
        Headless::SetDelayHook(nullptr);
        std::vector<TShown> shown;
        OnlineHighscores->List.ForEach([&](const THighscore& entry) {
            shown.push_back({entry.Score, entry.Name});
        });
        return shown;
    }

    THighscoreServer Saved;
};

} // namespace

TEST_F(GameExchange, AnEmptyListGetsTheTableOfOthers) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    Local({});
    EXPECT_TRUE(Online(server).empty());
    Local({GameEntry(300, "Rudolph", RecentSeconds())});
    Online(server);
    Local({});
    EXPECT_EQ(Online(server), (std::vector<TShown>{{300, "Rudolph"}}));
}

TEST_F(GameExchange, AFullListIsStoredOnceAndComesBackBestFirst) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    std::vector<std::shared_ptr<THighscore>> entries;
    std::vector<TShown> expected;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Elf " + std::to_string(i);
        entries.push_back(GameEntry(1000 - i * 10, name, RecentSeconds() - i, i, i + 1));
        expected.push_back({1000 - i * 10, name});
    }
    Local(entries);
    EXPECT_EQ(Online(server), expected);
    // The game sends its whole list each time: the same entries are not stored twice.
    EXPECT_EQ(Online(server), expected);
    EXPECT_EQ(server.Stored().size(), 10u);
}

TEST_F(GameExchange, UmlautsAndTheEuroSignComeBackAsTheGameKeepsThem) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    // The euro sign is kept by the game as the byte 172, which reads back as "¬".
    Local({GameEntry(500, "J\u00E4ger \u20AC", RecentSeconds()),
           GameEntry(400, "\u00C4\u00D6\u00DC\u00DF", RecentSeconds())});
    EXPECT_EQ(Online(server),
              (std::vector<TShown>{{500, "J\u00E4ger \u00AC"}, {400, "\u00C4\u00D6\u00DC\u00DF"}}));
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Name, "J\u00E4ger \u00AC");
}

TEST_F(GameExchange, ATamperedEntryIsDroppedAndTheRestStored) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    auto tampered = GameEntry(100, "Grinch", RecentSeconds());
    tampered->Score = 999999;
    Local({tampered, GameEntry(200, "Engel", RecentSeconds())});
    EXPECT_EQ(Online(server), (std::vector<TShown>{{200, "Engel"}}));
    EXPECT_EQ(server.Stored().size(), 1u);
}

TEST_F(GameExchange, TheTableIsTheBestTenOfEveryone) {
    RunningServer server;
    ASSERT_TRUE(server.Started());
    // Two players; ties come in the order the server got them.
    std::vector<std::shared_ptr<THighscore>> first, second;
    for (int i = 0; i < 6; ++i)
        first.push_back(GameEntry(100 + i * 10, "A" + std::to_string(i), RecentSeconds(), i));
    for (int i = 0; i < 6; ++i)
        second.push_back(GameEntry(105 + i * 10, "B" + std::to_string(i), RecentSeconds(), i));
    second.push_back(GameEntry(150, "B-tie", RecentSeconds(), 99));
    Local(first);
    Online(server);
    Local(second);
    EXPECT_EQ(Online(server), (std::vector<TShown>{{155, "B5"},
                                                   {150, "A5"},
                                                   {150, "B-tie"},
                                                   {145, "B4"},
                                                   {140, "A4"},
                                                   {135, "B3"},
                                                   {130, "A3"},
                                                   {125, "B2"},
                                                   {120, "A2"},
                                                   {115, "B1"}}));
}

TEST_F(GameExchange, ARefusedSubmissionStillShowsTheTable) {
    TServerSettings settings = RunningServer::TestSettings();
    settings.RateLimit = 1;
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    Local({GameEntry(300, "Erster", RecentSeconds())});
    EXPECT_EQ(Online(server), (std::vector<TShown>{{300, "Erster"}}));
    // Over the rate limit: nothing stored, the table shown all the same.
    Local({GameEntry(300, "Erster", RecentSeconds()), GameEntry(900, "Zweiter", RecentSeconds())});
    EXPECT_EQ(Online(server), (std::vector<TShown>{{300, "Erster"}}));
    EXPECT_EQ(server.Stored().size(), 1u);
}
