#pragma once
// An optional record of when each frame was presented, for measuring the real binary.
// Set GLITZERPOST_FRAME_TRACE to a file name and the game writes there, when it ends, one
// line per presented frame: the CLOCK_MONOTONIC time in nanoseconds, the GL draw calls and
// the quads the frame took. Recording costs one clock read per frame and no file access
// until the end.
#include <cstdint>
#include <string>
#include <vector>

class TFrameTrace {
  public:
    // Starts recording when the environment asks for it.
    void Open();
    void FramePresented(int drawCalls, int quads);
    // Writes the record; called once at the end of the program.
    void Write();

  private:
    std::string Path;
    struct TFrame {
        int64_t Time;
        int DrawCalls;
        int Quads;
    };
    std::vector<TFrame> Frames;
};
