// The spine of the game: start-up, the frame loop, the fade from black, the pointer and
// the ends of the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Replay.h"
#include "platform/Graphics.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

int BackgroundGrey(const std::vector<TDrawCommand>& frame) {
    std::vector<TDrawCommand> sky = DrawsOf(frame, "grafiken/Hintergrund.png");
    EXPECT_EQ(sky.size(), 1u);
    return sky.empty() ? -1 : sky[0].Red;
}

} // namespace

TEST(Startup, OpensTheTitledWindowAndHidesTheSystemPointer) {
    Replay replay;
    replay.After(1, [] {
        EXPECT_EQ(Headless::WindowTitle(), "Glitzerpost");
        EXPECT_TRUE(Headless::MouseHidden());
        EXPECT_EQ(Headless::SelectedAudioOutput(), "Null");
        EXPECT_EQ(SlideList->Count(), 10);
        EXPECT_EQ(GetBlend(), BLEND_ALPHA);
    });
    EXPECT_EQ(replay.Run(1), Headless::STOPPED_BY_SCRIPT);
}

TEST(Startup, SkyFadesInFromBlackOverFifteenHundredMilliseconds) {
    Replay replay;
    std::vector<int> greys;
    replay.EveryFrame([&] { greys.push_back(BackgroundGrey(Headless::LastFrame())); });
    replay.Run(160);
    ASSERT_EQ(greys.size(), 160u);
    // Frame k comes 10 (k - 1) ms after the fade began: black at first, half lit at 750 ms,
    // brightening steadily and fully lit from 1500 ms on.
    EXPECT_EQ(greys[0], 0);
    EXPECT_EQ(greys[75], 127);
    for (size_t i = 1; i < greys.size(); ++i) EXPECT_GE(greys[i], greys[i - 1]);
    EXPECT_EQ(greys[149], 253);
    EXPECT_EQ(greys[150], 255);
    EXPECT_EQ(greys[159], 255);
}

TEST(Startup, ClockGlobalsFollowTheFrames) {
    Replay replay(5000);
    replay.After(1, [] {
        EXPECT_EQ(CurrentMillis, 5000);
        EXPECT_EQ(FrameMillis, 0); // no millisecond passed between start-up and frame 1
    });
    replay.Before(3, [] { Headless::AdvanceClock(25); }); // a slow frame
    replay.After(3, [] {
        EXPECT_EQ(PreviousMillis, 5010);
        EXPECT_EQ(CurrentMillis, 5045);
        EXPECT_EQ(FrameMillis, 35);
    });
    replay.Run(3);
}

TEST(Startup, FrameMillisStaysRightAcrossTheClockWrap) {
    Replay replay(INT32_MAX - 4);
    replay.After(2, [] {
        EXPECT_EQ(CurrentMillis, INT32_MIN + 5);
        EXPECT_EQ(FrameMillis, 10);
    });
    replay.Run(2);
}

TEST(Startup, PointerIsDrawnLastAtTheMouseAndFadesIn) {
    Replay replay;
    replay.Before(5, [] { Headless::QueueMouseMove(321, 123); });
    replay.After(5, [] {
        const std::vector<TDrawCommand>& frame = Headless::LastFrame();
        ASSERT_FALSE(frame.empty());
        const TDrawCommand& last = frame.back();
        EXPECT_EQ(last.Image->Path, "grafiken/Zeiger.png");
        EXPECT_EQ(last.X, 321);
        EXPECT_EQ(last.Y, 123);
        EXPECT_EQ(last.CornerX[0], 321.0f);           // the hot spot is the top-left corner
        EXPECT_NEAR(last.Alpha, 40.0 / 1500.0, 1e-9); // frame 5 is 40 ms into the fade
        EXPECT_EQ(last.ScaleX, 1.0);
    });
    replay.Run(5);
}

TEST(Startup, ClosingTheWindowEndsTheLoopBeforeTheNextFrame) {
    Replay replay;
    replay.Before(30, [] { Headless::QueueClose(); });
    EXPECT_EQ(replay.Run(100), 0);
    // The close arrives while frame 30 polls; the loop tests it before frame 31.
    EXPECT_EQ(replay.Frames(), 30);
}

TEST(Startup, MissingPictureEndsWithOneLineNamingIt) {
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / "glitzerpost-missing-picture";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy(home / "grafiken", scratch / "grafiken");
    fs::remove(scratch / "grafiken" / "Front.png");
    fs::current_path(scratch);
    testing::internal::CaptureStderr();
    const int status = Replay().Run(5);
    const std::string error = testing::internal::GetCapturedStderr();
    fs::current_path(home);
    fs::remove_all(scratch);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error, "glitzerpost: cannot load the picture grafiken/Front.png\n");
}

TEST(Startup, WindowThatCannotOpenEndsWithTheReason) {
    Replay replay;
    replay.Before(1, [] { Headless::FailGraphics("no display"); });
    testing::internal::CaptureStderr();
    const int status = replay.Run(5);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(replay.Frames(), 0);
    EXPECT_EQ(error, "glitzerpost: cannot open the window: no display\n");
}
