// The music through the real mixer: which track starts when, at what volume, what follows
// it, and how the music switch stops and restarts it. Tracks are tones, so the captured
// pitch tells them apart (jazz 440 Hz, house 660 Hz).
#include <gtest/gtest.h>

#include <ostream>

#include <SDL.h>

#include "AudioCapture.h"
#include "MusicStage.h"
#include "audio/TMusic.h"
#include "shell/ShellGlobals.h"

namespace {

constexpr double FULL_SCALE = 32767;
constexpr size_t RATE = TAudioCapture::RATE;
// A halted sound may still finish the buffer the mixer was filling.
constexpr size_t BUFFER_FRAMES = 1024;

struct TStartCase {
    const char* Name;
    double Blackout, Game, Practice;
    double ExpectedHertz; // 0: nothing starts
};

// Test names in reports show the case by its name.
void PrintTo(const TStartCase& c, std::ostream* out) {
    *out << c.Name;
}

class MusicStart : public testing::TestWithParam<TStartCase> {};

} // namespace

TEST_P(MusicStart, PicksTheTrackBySlidesAndPlaysItAtVolumeTimesFade) {
    const TStartCase& param = GetParam();
    TAudioCapture capture(std::string("start-") + param.Name);
    // Tracks long enough that the disk output, which runs as fast as it can, cannot play one
    // to its end while a busy machine keeps this thread from asking whether it plays.
    TStageTones tones;
    tones.Jazz.Seconds = 5;
    tones.House.Seconds = 5;
    TMusicStage stage(tones);
    TMusic::Load();
    BlackoutSlide->Value = param.Blackout;
    GameSlide->Value = param.Game;
    PracticeSlide->Value = param.Practice;
    TMusic::ControlMusic(BlackoutSlide->Value, GameSlide->Value + PracticeSlide->Value);
    // While the window is black a started track is not heard: its volume follows the fade.
    ASSERT_TRUE(TMusic::MusicChannel);
    EXPECT_EQ(TMusic::MusicChannel->Playing(), param.ExpectedHertz != 0 ? 1 : 0);
    ASSERT_TRUE(capture.WaitFrames(RATE / 2));
    const std::vector<int16_t> samples = capture.Finish();

    const std::vector<TSoundRun> runs = SoundRuns(samples, 0, 256);
    if (param.ExpectedHertz == 0 || param.Blackout == 1) {
        EXPECT_TRUE(runs.empty());
        return;
    }
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(PitchHertz(samples, runs[0].First, runs[0].Last), param.ExpectedHertz, 5);
    const double expected = FULL_SCALE * 0.5 * TMusic::MasterVolume * (1 - param.Blackout);
    // The encoder leaves the tone's peak within a few per cent.
    EXPECT_NEAR(PeakAmplitude(samples, runs[0].First, runs[0].Last), expected,
                expected * 0.04 + FULL_SCALE * 0.5 / 128);
}

INSTANTIATE_TEST_SUITE_P(
    MusicOutput, MusicStart,
    testing::Values(TStartCase{"black", 1, 0, 0, 0}, TStartCase{"half_faded", 0.5, 0, 0, 0},
                    TStartCase{"fading_in", 0.49, 0, 0, 440}, TStartCase{"menu", 0, 0, 0, 440},
                    TStartCase{"game_while_black", 1, 0.01, 0, 660},
                    TStartCase{"game_fading_in", 0.75, 0.01, 0, 660},
                    TStartCase{"practice", 0, 0, 1, 660}),
    [](const testing::TestParamInfo<TStartCase>& param) { return std::string(param.param.Name); });

TEST(MusicOutput, JazzPlaysToItsEndInAGameThenHouseFollows) {
    TAudioCapture capture("next-track");
    // Long enough that neither track can be played out between two looks of a thread that a
    // busy machine holds back (the disk output runs as fast as it can).
    TStageTones tones;
    tones.Jazz.Seconds = 3;
    tones.House.Seconds = 3;
    TMusicStage stage(tones);
    TMusic::Load();
    BlackoutSlide->Value = 0;
    TMusic::ControlMusic(BlackoutSlide->Value, GameSlide->Value + PracticeSlide->Value);
    const ChannelRef jazzChannel = TMusic::MusicChannel;
    ASSERT_TRUE(jazzChannel && jazzChannel->Playing());
    GameSlide->Value = 1;
    const Uint64 deadline = SDL_GetTicks64() + 20000;
    while (TMusic::MusicChannel == jazzChannel && SDL_GetTicks64() < deadline) {
        TMusic::ControlMusic(BlackoutSlide->Value, GameSlide->Value + PracticeSlide->Value);
        SDL_Delay(1);
    }
    ASSERT_NE(TMusic::MusicChannel, jazzChannel);
    EXPECT_EQ(jazzChannel->Playing(), 0);
    EXPECT_EQ(TMusic::MusicChannel->Playing(), 1);
    ASSERT_TRUE(capture.WaitFrames(RATE / 2));
    const std::vector<int16_t> samples = capture.Finish();

    const std::vector<TSoundRun> runs = SoundRuns(samples, 0, 256);
    ASSERT_FALSE(runs.empty());
    const size_t start = runs.front().First;
    const size_t end = runs.back().Last;
    // The whole jazz tone first, then the whole house tone.
    EXPECT_NEAR(PitchHertz(samples, start, start + RATE * 28 / 100), 440, 5);
    EXPECT_NEAR(PitchHertz(samples, end - RATE * 28 / 100, end), 660, 5);
    EXPECT_GE(end - start, RATE * 6 / 10 - 2 * BUFFER_FRAMES);
}

TEST(MusicOutput, MusicSwitchStopsAtOnceAndRestartsInTheSameFrame) {
    TAudioCapture capture("switch");
    TStageTones tones;
    tones.Jazz.Seconds = 10;
    TMusicStage stage(tones);
    TMusic::Load();
    BlackoutSlide->Value = 0;
    TMusicStage::Control();
    ASSERT_TRUE(TMusic::MusicChannel && TMusic::MusicChannel->Playing());
    ASSERT_TRUE(capture.WaitFrames(RATE / 10));

    TMusicStage::ClickAndControl(MUSIC_ICON_X, ICON_Y);
    EXPECT_EQ(TMusic::MusicOn, 0);
    EXPECT_EQ(TMusic::MusicChannel->Playing(), 0);
    const size_t stoppedAt = capture.FramesWritten();
    ASSERT_TRUE(capture.WaitFrames(RATE / 4));
    TMusicStage::Control(); // off stays off
    EXPECT_EQ(TMusic::MusicChannel->Playing(), 0);
    const size_t restartedAt = capture.FramesWritten();
    TMusicStage::ClickAndControl(MUSIC_ICON_X, ICON_Y);
    EXPECT_EQ(TMusic::MusicOn, 1);
    EXPECT_EQ(TMusic::MusicChannel->Playing(), 1);
    ASSERT_TRUE(capture.WaitFrames(RATE / 10));
    const std::vector<int16_t> samples = capture.Finish();

    const std::vector<TSoundRun> runs = SoundRuns(samples, 0, 2 * BUFFER_FRAMES);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LE(runs[0].Last, stoppedAt + BUFFER_FRAMES);
    EXPECT_GE(runs[1].First, restartedAt);
    // A restarted track begins at its beginning: the tone rises from zero.
    EXPECT_LT(PeakAmplitude(samples, runs[1].First, runs[1].First + 2), 2000);
}
