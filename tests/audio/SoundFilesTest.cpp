// The game's own sound files load through the real mixer and are heard.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "AudioCapture.h"
#include "platform/Audio.h"

namespace {

struct TSoundFileCase {
    const char* Name;
    const char* Path;
};

// Test names in reports show the case by its name.
void PrintTo(const TSoundFileCase& c, std::ostream* out) {
    *out << c.Name;
}

class SoundFile : public testing::TestWithParam<TSoundFileCase> {};

// Quieter than this (about -30 dBFS) a player would not hear it over the other sounds.
constexpr int AUDIBLE_PEAK = 1000;

} // namespace

TEST_P(SoundFile, LoadsAndIsHeard) {
    const TSoundFileCase& param = GetParam();
    // These files are committed: one that is gone is a fault, not a reason to skip.
    ASSERT_TRUE(std::filesystem::exists(param.Path)) << param.Path << " is missing";
    TAudioCapture capture(std::string("file-") + param.Name);
    SoundRef sound = LoadSound(param.Path, 0);
    ASSERT_TRUE(sound) << param.Path;
    ChannelRef channel = AllocChannel();
    channel->SetVolume(1);
    sound->Play(channel);
    EXPECT_EQ(channel->Playing(), 1);
    ASSERT_TRUE(capture.WaitFrames(TAudioCapture::RATE * 2));
    const std::vector<int16_t> samples = capture.Finish();
    EXPECT_GT(PeakAmplitude(samples), AUDIBLE_PEAK);
}

INSTANTIATE_TEST_SUITE_P(
    SoundFiles, SoundFile,
    testing::Values(TSoundFileCase{"jazz", "sound/Tannenwind - Jingle Bells Jazz version.ogg"},
                    TSoundFileCase{"house", "sound/Tannenwind - Jingle Bells House version.ogg"},
                    TSoundFileCase{"drop", "sound/Abwurf.wav"},
                    TSoundFileCase{"score", "sound/Treffer.wav"},
                    TSoundFileCase{"miss", "sound/Fehler.wav"}),
    [](const testing::TestParamInfo<TSoundFileCase>& param) {
        return std::string(param.param.Name);
    });

TEST(SoundFiles, MissingFileGivesNoSoundAndTheRestKeepsWorking) {
    TAudioCapture capture("missing");
    EXPECT_FALSE(LoadSound("sound/nicht-da.ogg", 0));
    EXPECT_FALSE(LoadSound("sound/nicht-da.wav", 0));
    ChannelRef channel = AllocChannel();
    channel->SetVolume(0.5);
    EXPECT_EQ(channel->Playing(), 0);
    channel->Stop();
}
