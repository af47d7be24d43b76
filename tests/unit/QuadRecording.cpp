/*
 * Boils drawn frames down to one line of text per chunk and compares that text with a stored one.
 * Add writes each kept quad out with Describe and folds it into the newest chunk's hash through
 * Mix; Text prints the chunks, and FirstDifference compares them line by line. LeaveOut has to
 * come before the frames it concerns, as a quad already hashed cannot be taken out again.
 */
#include "QuadRecording.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// FNV-1a: the xor comes before the multiplication. Feeding a result back in gives the same hash as
// one call on the joined texts. The unsigned char keeps bytes above 127 from being sign-extended
// into the upper bits.
uint64_t Mix(uint64_t hash, const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * FNV_PRIME;
    return hash;
}

// Every field of the quad, doubles in thousandths: a pixel, a degree or a step of alpha
// that far apart is a different quad, while the last bits a compiler's choice of
// instructions (a fused multiply-add) changes are not.
std::string Describe(const TDrawCommand& q) {
    std::string text = q.Image ? q.Image->Path : std::string("-");
    char number[40];
    auto put = [&](double value) {
        // The leading space keeps neighbouring values apart, so 1 and 23 do not read like 12 and
        // 3. An X of 150.25 becomes 150250.
        std::snprintf(number, sizeof number, " %lld", std::llround(value * 1000));
        text += number;
    };
    for (double value : {double(q.Frame),
                         q.X,
                         q.Y,
                         double(q.SubRect),
                         q.W,
                         q.H,
                         q.SrcX,
                         q.SrcY,
                         q.SrcW,
                         q.SrcH,
                         q.HandleX,
                         q.HandleY,
                         double(q.Red),
                         double(q.Green),
                         double(q.Blue),
                         q.Alpha,
                         double(q.Blend),
                         q.Rotation,
                         q.ScaleX,
                         q.ScaleY,
                         q.OriginX,
                         q.OriginY}) {
        put(value);
    }
    for (int i = 0; i < 4; ++i) {
        put(q.CornerX[i]);
        put(q.CornerY[i]);
    }
    return text + "\n";
}

} // namespace

void TQuadRecording::LeaveOut(const std::string& path, int frame) {
    Omitted.emplace_back(path, frame);
}

void TQuadRecording::Add(const std::vector<TDrawCommand>& frame) {
    // Tested before the count goes up, so chunks open at frames 1, 101, 201. The very first frame
    // opens one, which back() below relies on.
    if (FramesSeen % FRAMES_PER_CHUNK == 0) Chunks.push_back({FramesSeen + 1, 0, FNV_OFFSET});
    ++FramesSeen;
    TChunk& chunk = Chunks.back();
    bool leftOut = false;
    for (const TDrawCommand& quad : frame) {
        bool omit = false;
        for (const auto& [path, cell] : Omitted) {
            if (quad.Image && quad.Image->Path == path && quad.Frame == cell) omit = true;
        }
        if (omit) {
            ++LeftOut;
            leftOut = true;
            continue;
        }
        ++chunk.Quads;
        chunk.Hash = Mix(chunk.Hash, Describe(quad));
    }
    // Marks the end of the frame, even an empty one: a quad that slips into the next frame changes
    // the hash although the chunk's quad count stays the same.
    chunk.Hash = Mix(chunk.Hash, "flip\n");
    if (leftOut) ++FramesWithLeftOut;
}

std::string TQuadRecording::Text() const {
    std::string text;
    char line[80];
    for (const TChunk& chunk : Chunks) {
        std::snprintf(line, sizeof line, "%d %d %016" PRIx64 "\n", chunk.FirstFrame, chunk.Quads,
                      chunk.Hash);
        text += line;
    }
    return text;
}

// Lines starting with # are skipped in the expected text only. Where one text runs out first, the
// word end stands in for its missing line.
std::string TQuadRecording::FirstDifference(const std::string& expected) const {
    std::istringstream want(expected), got(Text());
    std::string wanted, have;
    while (true) {
        bool moreWanted = bool(std::getline(want, wanted));
        while (moreWanted && !wanted.empty() && wanted[0] == '#') {
            moreWanted = bool(std::getline(want, wanted)); // a comment of the recording's
        }
        const bool moreHave = bool(std::getline(got, have));
        if (!moreWanted && !moreHave) return "";
        if (!moreWanted || !moreHave || wanted != have) {
            return "expected \"" + (moreWanted ? wanted : "end") + "\", drew \"" +
                   (moreHave ? have : "end") + "\"";
        }
    }
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
