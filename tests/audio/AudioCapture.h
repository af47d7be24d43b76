#pragma once
// The real mixed output of the audio layer, captured by SDL's disk driver into a temporary
// file: 44.1 kHz stereo 16-bit frames, exactly as a sound card would have received them.
#include <cstdint>
#include <string>
#include <vector>

class TAudioCapture {
  public:
    // Points the disk driver at a fresh file and starts the audio layer on it; the
    // environment's driver is honoured first, whichever output is asked for.
    explicit TAudioCapture(const std::string& name);
    ~TAudioCapture();
    TAudioCapture(const TAudioCapture&) = delete;
    TAudioCapture& operator=(const TAudioCapture&) = delete;

    // Sample frames written so far.
    size_t FramesWritten() const;
    // Lets the output run until count more frames have been written (false on a timeout).
    bool WaitFrames(size_t count) const;
    // Ends the audio layer, which completes the file, and returns its samples interleaved
    // left, right.
    std::vector<int16_t> Finish();

    static constexpr int RATE = 44100;

  private:
    std::string Path;
    bool Running = false;
};

// A path in the temporary directory that no other test process uses at the same time.
std::string ScratchPath(const std::string& name);

// Analysis of interleaved stereo samples; frame positions count stereo pairs.
struct TSoundRun {
    size_t First = 0; // first frame louder than the threshold
    size_t Last = 0;  // last such frame
};

// Largest absolute sample in frames [first, last).
int PeakAmplitude(const std::vector<int16_t>& samples, size_t first = 0, size_t last = SIZE_MAX);
// The stretches of sound, split where it stays at or below threshold for gapFrames or more.
std::vector<TSoundRun> SoundRuns(const std::vector<int16_t>& samples, int threshold,
                                 size_t gapFrames);
// Pitch of the left channel in frames [first, last), from its rising zero crossings.
double PitchHertz(const std::vector<int16_t>& samples, size_t first, size_t last);
