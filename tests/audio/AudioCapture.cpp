/*
 * Runs the audio layer into a scratch file and measures the sound found there. A capture starts
 * the layer when constructed, tests wait by the growth of the file, and Finish shuts the layer
 * down before reading the samples. The free functions then work on those samples alone, counting
 * in stereo frames.
 */
#include "AudioCapture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/Audio.h"
#include "platform/sdl/SdlShutdown.h"

std::string ScratchPath(const std::string& name) {
    const std::string unique = "glitzerpost-" + std::to_string(getpid()) + "-" + name;
    return (std::filesystem::temp_directory_path() / unique).string();
}

TAudioCapture::TAudioCapture(const std::string& name) : Path(ScratchPath(name + ".raw")) {
    std::filesystem::remove(Path);
    // SDL takes its driver and output file from the environment, so both must be set before the
    // audio layer starts.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Path.c_str(), 1);
    AudioInit();
    SetAudioDriver(AUDIO_OUTPUT_SOUND_SERVER);
    Running = true;
}

TAudioCapture::~TAudioCapture() {
    if (Running) ShutdownAudio();
    std::filesystem::remove(Path);
}

size_t TAudioCapture::FramesWritten() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(Path, error);
    // A frame is two 16-bit samples, so 400 bytes are 100 frames; a file that can't be measured
    // counts as empty.
    return error ? 0 : size_t(bytes) / 4;
}

bool TAudioCapture::WaitFrames(size_t count) const {
    const size_t target = FramesWritten() + count;
    const Uint64 deadline = SDL_GetTicks64() + 20000;
    while (FramesWritten() < target) {
        if (SDL_GetTicks64() > deadline) return false;
        SDL_Delay(1);
    }
    return true;
}

std::vector<int16_t> TAudioCapture::Finish() {
    if (Running) ShutdownAudio();
    // Keeps the destructor from shutting the audio layer down a second time.
    Running = false;
    std::vector<int16_t> samples;
    FILE* file = std::fopen(Path.c_str(), "rb");
    if (!file) return samples;
    samples.resize(FramesWritten() * 2);
    const size_t read = std::fread(samples.data(), sizeof(int16_t), samples.size(), file);
    std::fclose(file);
    samples.resize(read);
    return samples;
}

int PeakAmplitude(const std::vector<int16_t>& samples, size_t first, size_t last) {
    last = std::min(last, samples.size() / 2);
    int peak = 0;
    // Widened to int first, as the absolute value of -32768 does not fit 16 bits.
    for (size_t i = first * 2; i < last * 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

std::vector<TSoundRun> SoundRuns(const std::vector<int16_t>& samples, int threshold,
                                 size_t gapFrames) {
    std::vector<TSoundRun> runs;
    const size_t frames = samples.size() / 2;
    for (size_t frame = 0; frame < frames; ++frame) {
        const bool loud = std::abs(int(samples[2 * frame])) > threshold ||
                          std::abs(int(samples[2 * frame + 1])) > threshold;
        if (!loud) continue;
        // With gapFrames 64 and the last loud frame at 10, frame 74 extends the run and frame 75
        // starts a new one.
        if (runs.empty() || frame - runs.back().Last > gapFrames) {
            runs.push_back(TSoundRun{frame, frame});
        } else {
            runs.back().Last = frame;
        }
    }
    return runs;
}

double PitchHertz(const std::vector<int16_t>& samples, size_t first, size_t last) {
    last = std::min(last, samples.size() / 2);
    size_t firstCrossing = 0, lastCrossing = 0;
    int crossings = 0;
    for (size_t frame = first + 1; frame < last; ++frame) {
        if (samples[2 * (frame - 1)] < 0 && samples[2 * frame] >= 0) {
            if (crossings == 0) firstCrossing = frame;
            lastCrossing = frame;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // Crossings enclose one period fewer than their number: at frames 100, 200 and 300 they give 2
    // * 44100 / 200 = 441 Hz.
    return double(crossings - 1) * TAudioCapture::RATE / double(lastCrossing - firstCrossing);
}
