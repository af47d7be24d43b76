// The server with the real replay worker (glitzerpost-replay) on games recorded by the game's
// own code: a genuine game's entry reaches the table, replayed; a forged entry with a valid
// checksum never does, whether it comes without a recording, with another game's, or with
// its own edited (a press moved, frames reordered, the clock sped up, the score raised by
// one), and each refusal says why in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RawClient.h"
#include "RecordedGames.h"
#include "RunningServer.h"
#include "TCapturedLog.h"
#include "highscores/TRecordingUpload.h"
#include "server/Moderation.h"
#include "server/store/sqlite/TSqliteStore.h"

using namespace RawClient;

namespace {

// Built from the range, not from a C string, so zero bytes inside a recording are kept.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Two scored games of the scripted player, recorded as the game records them; played once
// for the whole suite.
const std::vector<TPlayedGame>& Games() {
    // Filled at the first call and then shared by the tests, so the games must not be changed;
    // Edited works on a copy. Plans are tried in order of n until two are kept: practice plans are
    // passed over, and so is a game that did not end or scored nothing.
    static const std::vector<TPlayedGame> games = [] {
        std::vector<TPlayedGame> played;
        for (int n = 0; played.size() < 2; ++n) {
            TGamePlan plan = VariedPlan(n);
            if (plan.Practice) continue;
            // Set over whatever the plan chose, so the recorded frame times are regular and a
            // refusal for the frame rate comes from the edit.
            plan.Clock = TFrameClock::Steady;
            TPlayedGame game = PlayRecordedGame(plan);
            if (game.Ended && game.Score > 0) played.push_back(std::move(game));
        }
        return played;
    }();
    return games;
}

// The score is given apart from the game so that a test can claim another one. The start and end
// times stay those of the game played.
std::shared_ptr<THighscore> EntryOf(const TPlayedGame& game, int32_t score) {
    return GameEntry(score, "Spieler", RecentSeconds(), game.StartMillis, game.EndMillis);
}

// Entries not replayed are kept out of the table, so a row in it shows that the replay bore the
// entry out.
TServerSettings WorkerSettings() {
    TServerSettings settings = RunningServer::TestSettings();
    settings.ShowUnreplayed = false;
    settings.ReplayWorker = REPLAY_WORKER;
    settings.ReplayData = GAME_DATA;
    settings.ReplayWorkers = 2;
    return settings;
}

// Sends the recordings with their entries and returns what follows the banner, which is 28
// characters long with its line break. "-" means the banner did not come at all, while "" means
// the server answered and confirmed nothing.
std::string Confirmations(RunningServer& server, const std::vector<TRecordingToSend>& sends) {
    const std::string reply =
        Exchange(server.Port(), RecordingsRequest(TRecordingUpload::Body(sends)));
    const size_t banner = reply.find("Glitzerpost Aufzeichnungen:\n");
    return banner == std::string::npos ? "-" : reply.substr(banner + 28);
}

// Asking for the table also sends the entry, as the game's own POST carries its list. For an entry
// without a recording this is the only way it reaches the server.
size_t ShownRows(RunningServer& server, const std::shared_ptr<THighscore>& entry) {
    return Table(Exchange(server.Port(), GameRequest(GameBody({entry})))).size();
}

// The recording of `game` changed by `edit`.
template <typename TEdit> std::string Edited(const TPlayedGame& game, TEdit edit) {
    // A copy, so the shared game stays genuine for the other cases. Encoding it again after the
    // edit gives a recording in the proper format, whose fault lies in what it tells.
    TRecording recording = game.Recording;
    edit(recording);
    return Bytes(recording.Encode());
}

// The index of the first frame with a press. With no press it equals Frames.size(), so a recording
// must hold one before the result is used as an index.
size_t FirstPress(const TRecording& recording) {
    const auto press = std::find_if(recording.Frames.begin(), recording.Frames.end(),
                                    [](const TRecordedFrame& frame) { return frame.Press; });
    return size_t(press - recording.Frames.begin());
}

} // namespace

TEST(ForgedRecordings, AGenuineGameIsShownReplayedAndItsRecordingKept) {
    const TPlayedGame& game = Games()[0];
    RunningServer server(WorkerSettings());
    ASSERT_TRUE(server.Started());
    const auto entry = EntryOf(game, game.Score);
    EXPECT_EQ(Confirmations(server, {{entry, Bytes(game.Bytes)}}), "0\tok\n");
    EXPECT_EQ(ShownRows(server, entry), 1u);
    const std::vector<TStoredEntry> stored = server.Stored();
    ASSERT_EQ(stored.size(), 1u);
    // A row in the table could also come from a server that shows everything; the stored mark
    // tells that the replay took place.
    EXPECT_TRUE(stored[0].Replayed);
}

TEST(ForgedRecordings, AForgedEntryNeverAppearsAndEachRefusalSaysWhy) {
    const TPlayedGame& game = Games()[0];
    const TPlayedGame& other = Games()[1];
    struct TCase {
        const char* Name;
        int32_t Score;
        std::string Recording; // "" for none: the list alone
        std::string Reason;
    };
    // Only the raised score fixes both numbers of its refusal: the recording is untouched, so the
    // replay reaches the true score and the entry claims one more. For another game's recording, a
    // moved press or swapped frames, just the start of the message is compared.
    const std::vector<TCase> cases = {
        {"no recording", game.Score, "", ""},
        {"another game's recording", game.Score, Bytes(other.Bytes), "refused: the replay"},
        {"the score raised by one", game.Score + 1, Bytes(game.Bytes),
         "refused: the replay scored " + std::to_string(game.Score) + ", the entry says " +
             std::to_string(game.Score + 1)},
        {"one press moved", game.Score,
         Edited(game,
                [](TRecording& recording) {
                    TRecordedFrame& press = recording.Frames[FirstPress(recording)];
                    // Moves the press by half of 800 and wraps round: 100 becomes 500, and 700
                    // becomes 300. An X from 0 to 799 stays in that range and always changes.
                    press.X = (press.X + 400) % 800;
                }),
         "refused: the replay"},
        {"frames reordered", game.Score,
         Edited(game,
                [](TRecording& recording) {
                    // The first press taken a second earlier, the frame there in its place.
                    const size_t press = FirstPress(recording);
                    // Keeps press - 100 from wrapping below zero. A failure here leaves only the
                    // lambda: the test is marked failed, but the table of cases is still built,
                    // with this recording unedited.
                    ASSERT_GE(press, 100u);
                    std::swap(recording.Frames[press], recording.Frames[press - 100]);
                }),
         "refused: the replay"},
        {"the clock sped up", game.Score,
         Edited(game,
                [](TRecording& recording) {
                    // The frames and their presses stay as they are and only the time each one
                    // took is halved, so the frame rate gives the edit away.
                    for (TRecordedFrame& frame : recording.Frames) frame.Delta /= 2;
                }),
         "refused: the replay refused it: frame rate"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Begun before the server starts and anew for each case, so a reason logged for an earlier
        // case can't satisfy this one.
        TCapturedLog log;
        RunningServer server(WorkerSettings());
        ASSERT_TRUE(server.Started());
        const auto entry = EntryOf(game, c.Score);
        ASSERT_EQ(entry->Check(), 1) << "a checksum as valid as the game's own";
        if (!c.Recording.empty()) {
            // Empty, not "-": the server must answer the upload properly and leave the recording
            // unconfirmed.
            EXPECT_EQ(Confirmations(server, {{entry, c.Recording}}), "");
            EXPECT_NE(log.All().find(c.Reason), std::string::npos) << log.All();
        }
        EXPECT_EQ(ShownRows(server, entry), 0u);
        // The server may keep a refused entry, so this does not ask for an empty store, only that
        // nothing in it is marked replayed.
        for (const TStoredEntry& stored : server.Stored()) EXPECT_FALSE(stored.Replayed);
    }
}

TEST(ForgedRecordings, TheOperatorSeesWhichEntriesWereReplayedAndReplaysOneAgain) {
    const TPlayedGame& game = Games()[0];
    RunningServer server(WorkerSettings());
    ASSERT_TRUE(server.Started());
    const auto genuine = EntryOf(game, game.Score);
    // The same score and times as the genuine entry under another name, so what sets the two apart
    // in the list is the replay.
    const auto forged =
        GameEntry(game.Score, "Grinch", RecentSeconds(), game.StartMillis, game.EndMillis);
    EXPECT_EQ(Confirmations(server, {{genuine, Bytes(game.Bytes)}}), "0\tok\n");
    // Called to send the forged entry, so the count is not used. It must come after the genuine
    // one: the commands below expect the genuine entry as 1 and this one as 2.
    ShownRows(server, forged);

    std::string error;
    // A store of the test's own on the running server's database, as the moderation commands work
    // beside the server.
    const auto store = OpenSqliteStore(server.Path(), error);
    ASSERT_TRUE(store) << error;
    TServerSettings settings = WorkerSettings();
    std::ostringstream out;
    std::ostringstream errors;
    settings.Command = "list";
    ASSERT_EQ(RunModeration(settings, *store, out, errors), 0) << errors.str();
    const std::string listed = out.str();
    EXPECT_NE(listed.find("\thidden\treplayed\tname\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\t-\treplayed\tSpieler\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\t-\t-\tGrinch\n"), std::string::npos) << listed;

    settings.Command = "replay";
    settings.Id = 1;
    // Drops the list printed before, since the next check compares the whole output.
    out.str("");
    EXPECT_EQ(RunModeration(settings, *store, out, errors), 0) << errors.str();
    EXPECT_EQ(out.str(), "entry 1 replayed to " + std::to_string(game.Score) +
                             " points (the entry says " + std::to_string(game.Score) +
                             "), borne out\n");
    settings.Id = 2;
    // Asking to replay an entry without a recording fails with 1. The whole of errors is compared,
    // so the commands before it must have written nothing there.
    EXPECT_EQ(RunModeration(settings, *store, out, errors), 1);
    EXPECT_EQ(errors.str(), "glitzerpost-server: entry 2 has no recording\n");
}
