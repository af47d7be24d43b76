// Recorded games replay exactly: a varied set of scored and practice games, played headless by
// seeded scripted players (some pressing often where nothing is), each replayed from its
// recording's bytes to the score, start and end clock the game reached; and recordings that
// were tampered with or are out of bounds are refused with their reason.
#include <gtest/gtest.h>

#include <numeric>

#include "RecordedGames.h"
#include "ScratchDirectory.h"
#include "replay/TGameReplay.h"
#include "shell/recording/TGameRecorder.h"

namespace {

constexpr int GAMES = 200;

TPlayedGame ScoredGame() {
    TGamePlan plan;
    plan.StartMillis = 5000;
    plan.MissEvery = 2;
    // Every press is the player's aim at a sled: moving one changes the game.
    plan.WildPressesPerMille = 0;
    return PlayRecordedGame(plan);
}

} // namespace

TEST(GameReplay, EveryRecordedGameReplaysToItsScoreAndClocks) {
    ScratchDirectory scratch;
    size_t bytes = 0, scoredBytes = 0, scored = 0, presses = 0;
    for (int n = 0; n < GAMES; ++n) {
        const TGamePlan plan = VariedPlan(n);
        SCOPED_TRACE(testing::Message() << "game " << n << (plan.Practice ? " (practice)" : ""));
        const TPlayedGame game = PlayRecordedGame(plan);
        ASSERT_TRUE(game.Ended);
        ASSERT_EQ(game.Recording.End,
                  plan.Practice ? TRecording::END_ESCAPE : TRecording::END_ORDERS);

        std::string reason;
        const std::optional<TRecording> decoded = TRecording::Decode(game.Bytes, reason);
        ASSERT_TRUE(decoded) << reason;
        EXPECT_EQ(*decoded, game.Recording);

        const TReplayResult result = TGameReplay::Play(game.Bytes);
        ASSERT_TRUE(result.Ok) << result.Reason;
        EXPECT_EQ(result.Score, game.Score);
        EXPECT_EQ(result.StartMillis, game.StartMillis);
        if (!plan.Practice) {
            EXPECT_EQ(result.EndMillis, game.EndMillis);
            EXPECT_EQ(result.EndMillis, game.Recording.EndMillis());
            scoredBytes += game.Bytes.size();
            ++scored;
        }
        // The replay recorded its game again, frame for frame.
        EXPECT_EQ(TGameRecorder::LastEnded(), game.Recording);
        bytes += game.Bytes.size();
        presses += size_t(game.Presses);
    }
    RecordProperty("mean_bytes", int(bytes / GAMES));
    RecordProperty("mean_scored_bytes", int(scoredBytes / std::max<size_t>(scored, 1)));
    EXPECT_GT(presses, size_t(GAMES) * 20) << "the players pressed";
}

// What the game does that a replay does not: it draws (and keeps smoke for it), its clock
// ticks on while a frame runs (whatever the frame reads of it after its start, the slides and
// the game's start and end, is the frame's own clock, which the recording holds), and a
// finger's taps come with the margin of the window they were made on.
TEST(GameReplay, TheGameAsPlayedReplaysWithNothingDrawnToTheSameClocks) {
    ScratchDirectory scratch;
    struct TVariant {
        const char* What;
        bool Drawn;
        bool ClockTicks;
        bool Fingers; // a finger's taps count within its margin around a sled
    };
    for (const TVariant& variant : {TVariant{"drawn", true, false, false},
                                    TVariant{"clock ticking within frames", false, true, false},
                                    TVariant{"tapped with a finger", false, false, true},
                                    TVariant{"all of it", true, true, true}}) {
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(testing::Message() << variant.What << ", game " << n);
            TGamePlan plan = VariedPlan(n);
            plan.Drawn = variant.Drawn;
            plan.ClockTicksInFrames = variant.ClockTicks;
            plan.Fingers = variant.Fingers;
            plan.WildPressesPerMille = 60;
            const TPlayedGame game = PlayRecordedGame(plan);
            ASSERT_TRUE(game.Ended);
            for (const TRecordedFrame& frame : game.Recording.Frames) {
                if (!frame.Press) continue;
                EXPECT_EQ(frame.Touch, variant.Fingers);
                EXPECT_EQ(frame.Margin, variant.Fingers ? 44 : 0);
            }
            const TReplayResult result = TGameReplay::Play(game.Bytes);
            ASSERT_TRUE(result.Ok) << result.Reason;
            EXPECT_EQ(result.Score, game.Score);
            EXPECT_EQ(result.StartMillis, game.StartMillis);
            if (!plan.Practice) {
                EXPECT_EQ(result.EndMillis, game.EndMillis);
            }
            EXPECT_EQ(TGameRecorder::LastEnded(), game.Recording);
        }
    }
}

TEST(GameReplay, RefusesWhatWasChangedOrIsOutOfBounds) {
    ScratchDirectory scratch;
    const TPlayedGame game = ScoredGame();
    ASSERT_TRUE(game.Ended);
    ASSERT_TRUE(TGameReplay::Play(game.Bytes).Ok);

    const auto changed = [&](const std::function<void(TRecording&)>& change) {
        TRecording recording = game.Recording;
        change(recording);
        return recording.Encode();
    };
    const auto firstPress = [](TRecording& recording) -> TRecordedFrame& {
        for (TRecordedFrame& frame : recording.Frames) {
            if (frame.Press) return frame;
        }
        return recording.Frames.front();
    };
    std::vector<uint8_t> otherBuild = game.Bytes;
    otherBuild[1] ^= 1;
    std::vector<uint8_t> garbageBody(game.Bytes.begin(), game.Bytes.begin() + 5);
    for (int i = 0; i < 300; ++i) garbageBody.push_back(uint8_t(i * 37 + 11));
    std::vector<uint8_t> cut(game.Bytes.begin(), game.Bytes.begin() + long(game.Bytes.size() / 2));

    struct TCase {
        const char* What;
        std::vector<uint8_t> Bytes;
        std::string Reason; // empty: played, but not to the game's score
    };
    const std::vector<TCase> cases = {
        {"nothing", {}, "bad format"},
        {"another format", {2, 0, 0, 0, 0, 0}, "bad format"},
        {"garbage", std::vector<uint8_t>(64, 0xA5), "bad format"},
        {"garbage behind this build's header", garbageBody, ""},
        {"another build", otherBuild, "other build"},
        {"cut short", cut, "bad format"},
        {"a frame's clock backwards", changed([](TRecording& r) { r.Frames[500].Delta = -1; }),
         "clock runs backwards"},
        {"the clock sped up: 5 ms frames", changed([](TRecording& r) {
             for (TRecordedFrame& frame : r.Frames) frame.Delta = 5;
         }),
         "frame rate"},
        {"a pause beyond two hours",
         changed([](TRecording& r) { r.Frames[100].Delta = TGameReplay::MAX_GAME_MILLIS; }),
         "game too long"},
        {"too many frames",
         changed([](TRecording& r) { r.Frames.resize(TRecording::MAX_FRAMES + 1); }),
         "too many frames"},
        {"frames after its end",
         changed([](TRecording& r) { r.Frames.resize(r.Frames.size() + 5); }),
         "frames after the end"},
        {"stopped before its end",
         changed([](TRecording& r) { r.Frames.resize(r.Frames.size() - 5); }), "game not ended"},
        {"another game's generator", changed([](TRecording& r) { r.Random[0] ^= 0x10000u; }), ""},
        {"one press moved off its sled", changed([&](TRecording& r) {
             firstPress(r).X = 5;
             firstPress(r).Y = 590;
         }),
         ""},
        {"frames swapped", changed([](TRecording& r) {
             for (size_t i = 0; i + 1 < r.Frames.size(); ++i) {
                 if (r.Frames[i].Press) {
                     std::swap(r.Frames[i], r.Frames[i - 60]);
                     break;
                 }
             }
         }),
         ""},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.What);
        const TReplayResult result = TGameReplay::Play(test.Bytes);
        if (!test.Reason.empty()) {
            EXPECT_FALSE(result.Ok);
            EXPECT_EQ(result.Reason, test.Reason);
        } else {
            EXPECT_FALSE(result.Ok && result.Score == game.Score &&
                         result.EndMillis == game.EndMillis)
                << result.Reason;
        }
    }
}
