// Effects through the real mixer, heard in the captured output.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "AudioCapture.h"
#include "ToneFiles.h"
#include "audio/TMusic.h"
#include "platform/Audio.h"
#include "platform/sdl/TSdlAudioOutput.h"

namespace {

constexpr TTone EFFECT_TONE{1000, 0.1, 0.5};
constexpr double FULL_SCALE = 32767;

std::string EffectFile() {
    const std::string path = ScratchPath("effect-tone.wav");
    EXPECT_TRUE(WriteToneWav(path, EFFECT_TONE));
    return path;
}

// Long enough to be sure it still plays while the test looks.
constexpr TTone LONG_TONE{1000, 2, 0.5};

std::string LongToneFile() {
    const std::string path = ScratchPath("long-tone.wav");
    EXPECT_TRUE(WriteToneWav(path, LONG_TONE));
    return path;
}

struct TEffectCase {
    const char* Name;
    int EffectsOn;
    double MasterVolume;
};

// Test names in reports show the case by its name.
void PrintTo(const TEffectCase& c, std::ostream* out) {
    *out << c.Name;
}

class EffectLoudness : public testing::TestWithParam<TEffectCase> {};

} // namespace

TEST_P(EffectLoudness, FollowsTheSwitchAndTheMasterVolume) {
    const TEffectCase& param = GetParam();
    TAudioCapture capture(param.Name);
    TMusic::DropSound = LoadSound(EffectFile(), 0);
    ASSERT_TRUE(TMusic::DropSound);
    TMusic::EffectsOn = param.EffectsOn;
    TMusic::MasterVolume = param.MasterVolume;
    TMusic::Drop();
    ASSERT_TRUE(capture.WaitFrames(TAudioCapture::RATE / 2));
    const std::vector<int16_t> samples = capture.Finish();
    TMusic::Reset();

    const std::vector<TSoundRun> runs = SoundRuns(samples, 0, 64);
    if (param.EffectsOn == 0 || param.MasterVolume == 0) {
        EXPECT_TRUE(runs.empty()) << "first sound at frame " << runs.front().First;
        return;
    }
    ASSERT_EQ(runs.size(), 1u);
    const TSoundRun run = runs.front();
    EXPECT_NEAR(double(run.Last - run.First), EFFECT_TONE.Seconds * TAudioCapture::RATE, 100);
    EXPECT_NEAR(PitchHertz(samples, run.First, run.Last), EFFECT_TONE.Hertz, 5);
    // The mixer has 128 volume steps; the peak follows the volume to within one of them.
    const double expected = FULL_SCALE * EFFECT_TONE.Amplitude * param.MasterVolume;
    EXPECT_NEAR(PeakAmplitude(samples, run.First, run.Last + 1), expected,
                FULL_SCALE * EFFECT_TONE.Amplitude / 128 + 2);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLoudness,
                         testing::Values(TEffectCase{"full", 1, 1.0}, TEffectCase{"half", 1, 0.5},
                                         TEffectCase{"start", 1, double(0.8f)},
                                         TEffectCase{"quiet", 1, 0.1}, TEffectCase{"zero", 1, 0.0},
                                         TEffectCase{"off", 0, 1.0}),
                         [](const testing::TestParamInfo<TEffectCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST(EffectChannels, OverlapFreelyAndEachStaysTruthfulAcrossManyPlays) {
    TAudioCapture capture("overlap");
    SoundRef tone = LoadSound(LongToneFile(), 0);
    ASSERT_TRUE(tone);
    // More channels than the mixer starts with voices: each one gets a voice of its own.
    std::vector<ChannelRef> channels;
    for (int i = 0; i < 40; ++i) {
        channels.push_back(AllocChannel());
        channels.back()->SetVolume(0.01);
        tone->Play(channels.back());
    }
    for (const ChannelRef& channel : channels) EXPECT_EQ(channel->Playing(), 1);
    channels[3]->Stop();
    EXPECT_EQ(channels[3]->Playing(), 0);
    EXPECT_EQ(channels[4]->Playing(), 1);
    // Once the sounds are over, a freed voice goes to a new channel; the old owners do not
    // mistake its sound for theirs.
    ASSERT_TRUE(capture.WaitFrames(size_t(LONG_TONE.Seconds * TAudioCapture::RATE) + 4096));
    for (const ChannelRef& channel : channels) EXPECT_EQ(channel->Playing(), 0);
    ChannelRef newcomer = tone->Play(nullptr);
    EXPECT_EQ(newcomer->Playing(), 1);
    for (const ChannelRef& channel : channels) EXPECT_EQ(channel->Playing(), 0);
}

TEST(EffectChannels, VolumeChangeReachesTheSoundPlaying) {
    TAudioCapture capture("volume-change");
    SoundRef tone = LoadSound(LongToneFile(), 0);
    ASSERT_TRUE(tone);
    ChannelRef channel = AllocChannel();
    channel->SetVolume(1);
    tone->Play(channel);
    ASSERT_TRUE(capture.WaitFrames(TAudioCapture::RATE / 4));
    channel->SetVolume(0.25);
    const size_t changedAt = capture.FramesWritten();
    ASSERT_TRUE(capture.WaitFrames(TAudioCapture::RATE / 4));
    const std::vector<int16_t> samples = capture.Finish();
    const std::vector<TSoundRun> runs = SoundRuns(samples, 0, 64);
    ASSERT_FALSE(runs.empty());
    const double full = FULL_SCALE * LONG_TONE.Amplitude;
    EXPECT_NEAR(PeakAmplitude(samples, runs[0].First, changedAt - 1024), full, full / 100);
    // The file's size lags what the mixer has already mixed at the old volume: the chunk being
    // written, the one mixed next, and the file's own write buffer. Past them, the new volume.
    const size_t mixedAhead = 4 * TSdlAudioOutput::BUFFER_FRAMES;
    EXPECT_NEAR(PeakAmplitude(samples, changedAt + mixedAhead, changedAt + 10000), full / 4,
                full / 100);
}
