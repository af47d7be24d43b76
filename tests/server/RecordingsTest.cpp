// The recordings' path against the real server with a stand-in replay worker
// (fake_replay_worker.py): an entry reaches the tables only once its game was replayed to its
// score, every refusal is logged with its reason, and a worker that dies, hangs or talks
// nonsense costs only the recording it had.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "RunningServer.h"
#include "TCapturedLog.h"
#include "WaitFor.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "highscores/THighscoreServer.h"
#include "highscores/TRecordingUpload.h"
#include "highscores/TRecordingsFile.h"
#include "platform/headless/Headless.h"
#include "server/store/sqlite/TSqliteStore.h"
#include <unistd.h>

using namespace RawClient;

namespace {

TServerSettings ReplaySettings() {
    TServerSettings settings = RunningServer::TestSettings();
    settings.ShowUnreplayed = false;
    settings.ReplayWorker = FAKE_REPLAY_WORKER;
    settings.ReplayWorkers = 1;
    settings.ReplayMillis = 500;
    return settings;
}

// The recordings request the game makes for these, and the reply's body after the banner;
// "-" when there is no banner.
std::string PostRecordings(RunningServer& server, const std::vector<TRecordingToSend>& sends,
                           int* status = nullptr) {
    const std::string reply =
        Exchange(server.Port(), RecordingsRequest(TRecordingUpload::Body(sends)));
    if (status) *status = Status(reply);
    const size_t banner = reply.find("Glitzerpost Aufzeichnungen:\n");
    return banner == std::string::npos ? "-" : reply.substr(banner + 28);
}

std::vector<std::string> Shown(RunningServer& server,
                               const std::vector<std::shared_ptr<THighscore>>& list) {
    std::vector<std::string> names;
    for (const TRow& row : Table(Exchange(server.Port(), GameRequest(GameBody(list)))))
        names.push_back(row.Name);
    return names;
}

const int32_t UID1 = 1000;
const int32_t UID2 = 1801000;

} // namespace

TEST(Recordings, AForgedEntryWithAValidChecksumIsKeptButShownOnlyWhenTheSettingSaysSo) {
    for (const bool showUnreplayed : {false, true}) {
        SCOPED_TRACE(showUnreplayed ? "--show-unreplayed" : "the default");
        TServerSettings settings = ReplaySettings();
        settings.ShowUnreplayed = showUnreplayed;
        RunningServer server(settings);
        ASSERT_TRUE(server.Started());
        // As many points as a game of its length could reach: only a replay tells it from a real
        // one.
        const auto forged = GameEntry(90000, "Grinch", RecentSeconds());
        ASSERT_EQ(forged->Check(), 1);
        const std::vector<std::string> expected =
            showUnreplayed ? std::vector<std::string>{"Grinch"} : std::vector<std::string>{};
        EXPECT_EQ(Shown(server, {forged}), expected);
        // The page is read again a moment after a write: once it shows a replayed entry
        // stored after the forged one, it has had its chance to show that too.
        const auto honest = GameEntry(100, "Engel", RecentSeconds(), UID1, UID2);
        EXPECT_EQ(PostRecordings(server, {{honest, "score 100 1000 1801000"}}), "0\tok\n");
        std::string page;
        EXPECT_TRUE(WaitFor([&] {
            page = Exchange(server.Port(), "GET / HTTP/1.1\r\nhost: x\r\n\r\n");
            return page.find("Engel") != std::string::npos;
        }));
        EXPECT_EQ(page.find("Grinch") != std::string::npos, showUnreplayed);
        const std::vector<TStoredEntry> stored = server.Stored();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_FALSE(stored[0].Replayed);
        EXPECT_TRUE(stored[1].Replayed);
    }
}

TEST(Recordings, AReplayThatBearsTheEntryOutShowsItAtOnceAndKeepsTheRecording) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(5000, "Rudolph", RecentSeconds(), UID1, UID2);
    const std::string recording = "score 5000 1000 1801000";
    EXPECT_EQ(PostRecordings(server, {{entry, recording}}), "0\tok\n");
    // The list's exchange right after finds it in the table, with nothing left to store.
    EXPECT_EQ(Shown(server, {entry}), (std::vector<std::string>{"Rudolph"}));
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].Replayed);
    std::string error;
    const auto store = OpenSqliteStore(server.Path(), error);
    ASSERT_TRUE(store) << error;
    std::string kept;
    bool found = false;
    ASSERT_TRUE(store->RecordingOf(stored[0].Id, kept, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(kept, recording);
    // Sent again (the game did not get the reply): confirmed again, stored once.
    EXPECT_EQ(PostRecordings(server, {{entry, recording}}), "0\tok\n");
    EXPECT_EQ(server.Stored().size(), 1u);
}

TEST(Recordings, AListStoredFirstIsShownOnceItsRecordingIsReplayed) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(5000, "Engel", RecentSeconds(), UID1, UID2);
    EXPECT_TRUE(Shown(server, {entry}).empty());
    EXPECT_EQ(PostRecordings(server, {{entry, "score 5000 1000 1801000"}}), "0\tok\n");
    EXPECT_EQ(Shown(server, {}), (std::vector<std::string>{"Engel"}));
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].Replayed);
}

TEST(Recordings, EachRecordingThatDoesNotBearItsEntryOutIsRefusedWithItsReason) {
    struct TCase {
        const char* Name;
        int32_t Score;
        int32_t Checksum; // 0: the entry's own
        const char* Recording;
        const char* Reason; // in the log line
    };
    const TCase cases[] = {
        {"a score raised by one", 5001, 0, "score 5000 1000 1801000",
         "the replay scored 5000, the entry says 5001"},
        {"another game's start", 5000, 0, "score 5000 999 1801000", "the replay's game ran"},
        {"another game's end", 5000, 0, "score 5000 1000 1800999", "the replay's game ran"},
        {"the worker refuses", 5000, 0, "refuse clock runs backwards",
         "the replay refused it: clock runs backwards"},
        {"a checksum that does not match", 5000, 77, "score 5000 1000 1801000",
         "checksum does not match"},
        {"an empty recording", 5000, 0, "", "an empty recording"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCapturedLog log;
        RunningServer server(ReplaySettings());
        ASSERT_TRUE(server.Started());
        const auto entry = GameEntry(c.Score, "Knecht", RecentSeconds(), UID1, UID2);
        if (c.Checksum != 0) entry->Checksum = c.Checksum;
        int status = 0;
        EXPECT_EQ(PostRecordings(server, {{entry, c.Recording}}, &status), "");
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(Shown(server, {}).empty());
        const std::string lines = log.All();
        EXPECT_NE(lines.find("recording 0 (" + std::to_string(c.Score) +
                             " points, Knecht) refused: " + c.Reason),
                  std::string::npos)
            << lines;
        for (const TStoredEntry& stored : server.Stored()) EXPECT_FALSE(stored.Replayed);
    }
}

TEST(Recordings, OnlyTheRecordingsBorneOutAreConfirmed) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto good = GameEntry(300, "Gut", RecentSeconds(), UID1, UID2);
    const auto bad = GameEntry(400, "Falsch", RecentSeconds(), UID1, UID2);
    const auto also = GameEntry(200, "Auch", RecentSeconds(), UID1, UID2);
    EXPECT_EQ(PostRecordings(server, {{good, "score 300 1000 1801000"},
                                      {bad, "score 399 1000 1801000"},
                                      {also, "score 200 1000 1801000"}}),
              "0\tok\n2\tok\n");
    EXPECT_EQ(Shown(server, {}), (std::vector<std::string>{"Gut", "Auch"}));
}

TEST(Recordings, AWorkerThatDiesHangsOrTalksNonsenseIsReplacedForTheNextRecording) {
    const std::pair<const char*, const char*> cases[] = {
        {"die", "the replay worker ended"},
        {"hang", "the replay took too long"},
        {"nonsense", "the replay worker answered nonsense"},
    };
    for (const auto& [word, reason] : cases) {
        SCOPED_TRACE(word);
        TCapturedLog log;
        RunningServer server(ReplaySettings());
        ASSERT_TRUE(server.Started());
        const auto lost = GameEntry(300, "Pech", RecentSeconds(), UID1, UID2);
        const auto next = GameEntry(400, "Glueck", RecentSeconds(), UID1, UID2);
        // One worker: the second recording waits for the one that went wrong, and gets a
        // worker of its own.
        EXPECT_EQ(PostRecordings(server, {{lost, word}, {next, "score 400 1000 1801000"}}),
                  "1\tok\n");
        EXPECT_NE(log.All().find(std::string("refused: the replay refused it: ") + reason),
                  std::string::npos)
            << log.All();
        EXPECT_EQ(Shown(server, {}), (std::vector<std::string>{"Glueck"}));
    }
}

TEST(Recordings, NoWorkerAtAllRefusesEveryRecordingAndSaysSoOnce) {
    TCapturedLog log;
    TServerSettings settings = ReplaySettings();
    settings.ReplayWorker = "/nonexistent/glitzerpost-replay";
    RunningServer server(settings);
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(300, "Niemand", RecentSeconds(), UID1, UID2);
    EXPECT_EQ(PostRecordings(server, {{entry, "score 300 1000 1801000"}}), "");
    EXPECT_EQ(PostRecordings(server, {{entry, "score 300 1000 1801000"}}), "");
    const std::string lines = log.All();
    const std::string said = "cannot start the replay worker /nonexistent/glitzerpost-replay";
    const size_t first = lines.find("glitzerpost-server: " + said);
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(lines.find("glitzerpost-server: " + said, first + 1), std::string::npos) << lines;
    EXPECT_TRUE(Shown(server, {}).empty());
}

TEST(Recordings, TheFormIsBounded) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(300, "Elf", RecentSeconds(), UID1, UID2);
    std::vector<TRecordingToSend> eleven(11, {entry, "score 300 1000 1801000"});
    int status = 0;
    EXPECT_EQ(PostRecordings(server, eleven, &status), "");
    EXPECT_EQ(status, 413);
    // A recording longer than any game makes; the body itself still within its limit.
    EXPECT_EQ(PostRecordings(server, {{entry, std::string(49200, 'x')}}, &status), "");
    EXPECT_EQ(status, 413);
    // A body larger than ten of the longest recordings is not read at all.
    std::vector<TRecordingToSend> huge(10, {entry, std::string(49000, 'x')});
    huge[0].Recording += std::string(40000, 'y');
    PostRecordings(server, huge, &status);
    EXPECT_EQ(status, 413);
    // Not base64url, a recording missing: refused as a form.
    const std::string missing = TRecordingUpload::Body({{entry, "x"}});
    const std::string withoutRecording = missing.substr(0, missing.find("&rec_0"));
    EXPECT_EQ(Status(Exchange(server.Port(), RecordingsRequest(withoutRecording))), 400);
    EXPECT_EQ(Status(Exchange(server.Port(), RecordingsRequest(withoutRecording + "&rec_0=a+b"))),
              200);
    // The list's path takes no recording.
    EXPECT_EQ(Status(Exchange(server.Port(), GameRequest(missing))), 400);
}

namespace {

// The game's "Online" as the game runs it (NetLoad on the headless back end): each of its
// waits lets the server's next reply arrive, or passes after a while when none is coming.
class GameOnline : public testing::Test {
  protected:
    // The game saves what the server confirmed into aufzeichnungen.dat in its working
    // directory: the test's own.
    void SetUp() override {
        Headless::Reset();
        THighscoreList::Init();
        Saved = HighscoreServer();
        Was = std::filesystem::current_path();
        char pattern[] = "/tmp/glitzerpost-online-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        Scratch = pattern;
        std::filesystem::current_path(Scratch);
    }
    void TearDown() override {
        SetHighscoreServer(Saved);
        Headless::SetDelayHook(nullptr);
        Headless::Reset();
        std::filesystem::current_path(Was);
        std::error_code ignored;
        std::filesystem::remove_all(Scratch, ignored);
    }
    std::vector<std::string> Online(RunningServer& server) {
        SetHighscoreServer({"127.0.0.1", "highscores.example", server.Port(), 3000});
        uint64_t seen = server.Http().RepliesWritten();
        Headless::SetDelayHook([&](int32_t) {
            for (int i = 0; i < 100 && server.Http().RepliesWritten() == seen; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = server.Http().RepliesWritten();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        testing::internal::CaptureStdout();
        OnlineHighscores->NetLoad();
        testing::internal::GetCapturedStdout();
        Headless::SetDelayHook(nullptr);
        std::vector<std::string> names;
        OnlineHighscores->List.ForEach(
            [&](const THighscore& entry) { names.push_back(entry.Name); });
        return names;
    }
    THighscoreServer Saved;
    std::filesystem::path Was;
    std::filesystem::path Scratch;
};

} // namespace

TEST_F(GameOnline, SendsItsRecordingsFirstSoThatTheNewEntryIsInTheTableItGetsBack) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(5000, "Rudolph", RecentSeconds(), UID1, UID2);
    const auto old = GameEntry(4000, "Engel", RecentSeconds(), UID1, UID2);
    LocalHighscores->List.AddLast(entry);
    LocalHighscores->List.AddLast(old);
    const std::string recording = "score 5000 1000 1801000";
    LocalRecordings->Add(*entry, std::vector<uint8_t>(recording.begin(), recording.end()));
    EXPECT_EQ(Online(server), (std::vector<std::string>{"Rudolph"}));
    ASSERT_EQ(LocalRecordings->Unconfirmed().size(), 0u);
    // Kept so: the file says so too.
    TRecordingsFile file;
    file.Load();
    ASSERT_EQ(file.Records.size(), 1u);
    EXPECT_TRUE(file.Records[0].Confirmed);
    // Confirmed: the next "Online" sends the list alone.
    const uint64_t before = server.Http().RepliesWritten();
    EXPECT_EQ(Online(server), (std::vector<std::string>{"Rudolph"}));
    EXPECT_EQ(server.Http().RepliesWritten(), before + 1);
}

TEST_F(GameOnline, ARecordingTheServerRefusesStaysUnconfirmedAndTheListGoesAsBefore) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    const auto entry = GameEntry(5000, "Grinch", RecentSeconds(), UID1, UID2);
    LocalHighscores->List.AddLast(entry);
    const std::string recording = "score 4999 1000 1801000";
    LocalRecordings->Add(*entry, std::vector<uint8_t>(recording.begin(), recording.end()));
    EXPECT_TRUE(Online(server).empty());
    EXPECT_EQ(LocalRecordings->Unconfirmed().size(), 1u);
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].Replayed);
}

// The game's ten recordings of long games in one request, within what the server reads.
TEST_F(GameOnline, TenLongRecordingsAreConfirmedInOneOnline) {
    RunningServer server(ReplaySettings());
    ASSERT_TRUE(server.Started());
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Elf " + std::to_string(i);
        const auto entry = GameEntry(5000 - i, name, RecentSeconds(), UID1, UID2);
        LocalHighscores->List.AddLast(entry);
        // The stand-in reads words: the spaces make it as long as an hour's game.
        const std::string recording =
            "score " + std::to_string(5000 - i) + " 1000 1801000" + std::string(40000, ' ');
        LocalRecordings->Add(*entry, std::vector<uint8_t>(recording.begin(), recording.end()));
        expected.push_back(name);
    }
    EXPECT_EQ(Online(server), expected);
    EXPECT_TRUE(LocalRecordings->Unconfirmed().empty());
}
