#pragma once
// A whole run's quads, kept small enough to commit: every quad with its full draw state (to a
// thousandth) goes into the hash of its run of frames, so two runs compare quad for quad and a
// difference is found to within a hundred frames. Quads of the pictures a test leaves out are
// not hashed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TDrawCommand.h"

class TQuadRecording {
  public:
    static constexpr int FRAMES_PER_CHUNK = 100;

    // Leaves out the quads of one frame of a picture (path, frame), counting them instead.
    void LeaveOut(const std::string& path, int frame);
    // Adds one presented frame.
    void Add(const std::vector<TDrawCommand>& frame);

    // One line per chunk: its first frame, its quad count and its hash.
    std::string Text() const;
    // The first line that differs from a recording's text, or empty when they are the same.
    std::string FirstDifference(const std::string& expected) const;

    int LeftOut = 0;           // quads left out so far
    int FramesSeen = 0;        // frames added so far
    int FramesWithLeftOut = 0; // frames that had a quad left out

  private:
    struct TChunk {
        int FirstFrame = 0;
        int Quads = 0;
        uint64_t Hash = 0;
    };
    std::vector<TChunk> Chunks;
    std::vector<std::pair<std::string, int>> Omitted;
};

std::string ReadTextFile(const std::string& path);
