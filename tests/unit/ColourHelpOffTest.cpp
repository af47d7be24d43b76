// With the colour help off the game draws what it drew before the help existed: a whole scored
// game, replayed with the same seed and the same scripted player, gives the same quads, frame
// for frame, as the recording made on the game before the help was added. The switch's own
// icon in the sound control is the one quad a frame may add.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "PlayField.h"
#include "QuadRecording.h"
#include "ScratchDirectory.h"
#include "ScriptedPlayer.h"
#include "field/WorldState.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

const std::string RECORDING = "tests/unit/recordings/scored_game_quads.txt";
// The game of seed 777 runs out of orders at frame 2639; the frames after it show the name entry.
constexpr int LAST = 3200;

// Plays the scored game of the recording and hashes every frame.
TQuadRecording RecordScoredGame(const std::function<void()>& atStart, int* endFrame) {
    TQuadRecording recording;
    recording.LeaveOut("grafiken/Ton.png", 4);
    recording.LeaveOut("grafiken/Ton.png", 5);
    ScratchDirectory scratch;
    Replay replay(777);
    ScriptedPlayer player;
    StartGame(replay);
    replay.Before(1, atStart);
    replay.EveryFrame([&] {
        recording.Add(Headless::LastFrame());
        if (*endFrame == 0 && Headless::FramesFlipped() > CLICK && OrdersLeft <= 0) {
            *endFrame = Headless::FramesFlipped();
        }
        if (Headless::FramesFlipped() >= CLICK && GameSlide->NewValue == 1) player.Act();
    });
    replay.Run(LAST);
    return recording;
}

} // namespace

TEST(ColourHelpOff, AWholeGameDrawsTheQuadsOfTheGameBeforeTheHelp) {
    int endFrame = 0;
    const TQuadRecording recording = RecordScoredGame([] {}, &endFrame);
    ASSERT_GT(endFrame, 0) << "the game ran to its end";
    if (std::getenv("GLITZER_WRITE_RECORDING")) {
        std::ofstream(RECORDING) << "# Quads of a scored game (seed 777, ScriptedPlayer), "
                                    "100 frames a line: first frame, quads, hash.\n"
                                 << recording.Text();
        GTEST_SKIP() << "wrote " << RECORDING;
    }
    const std::string expected = ReadTextFile(RECORDING);
    ASSERT_FALSE(expected.empty()) << RECORDING;
    EXPECT_EQ(recording.FirstDifference(expected), "");
    // The switch's icon, off, in every frame: the one quad the help adds.
    EXPECT_EQ(recording.LeftOut, LAST);
    EXPECT_EQ(recording.FramesWithLeftOut, LAST);
}
