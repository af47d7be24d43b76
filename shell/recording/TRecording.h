#pragma once
// What decides one game, and its bytes: the random generator and the chimneys' smoke times
// when the game starts, its start clock, then for every frame after the start its clock
// (as the time since the frame before) and the input the world reads in it: a left press,
// where and by what (mouse or finger, with the finger's margin), and Escape.
//
// The bytes: a format version, the build's rules (a replay on other rules would not be this
// game), then everything else through an adaptive range coder, so a frame like the one
// before costs a fraction of a bit and a typical game a kilobyte or two.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Random.h"

struct TRecordedFrame {
    int32_t Delta = 10; // ms since the frame before
    bool Press = false; // the left button (or a finger) went down
    bool Touch = false; // a finger's press, which counts within Margin of a sled
    int32_t X = 0;      // where, on the picture
    int32_t Y = 0;
    int32_t Margin = 0;  // a finger's margin in the picture's pixels
    bool Escape = false; // Escape was hit

    bool operator==(const TRecordedFrame&) const = default;
};

class TRecording {
  public:
    static constexpr uint8_t FORMAT = 1;
    // The most frames a recording may hold: two hours at 100 frames a second.
    static constexpr size_t MAX_FRAMES = 720000;

    // How the game ended: its orders ran out (a scored game), or it was left with Escape.
    enum TEnd : uint32_t { END_ORDERS = 0, END_ESCAPE = 1 };

    uint32_t Build = BuildRules();
    uint32_t End = END_ORDERS;
    bool Practice = false; // started with "Üben" (else "Spielen" or the game over's "OK")
    TRandomState Random{};
    int32_t StartMillis = 0;            // the frame clock when the game started (its UID1)
    std::array<int32_t, 5> SmokeDue{};  // each chimney's next puff, from StartMillis
    std::vector<TRecordedFrame> Frames; // the frames after the start's, the last its end's

    std::vector<uint8_t> Encode() const;
    // The recording, or nothing with the reason ("bad format", "other build",
    // "too many frames"); never more work than MAX_FRAMES frames.
    static std::optional<TRecording> Decode(const std::vector<uint8_t>& bytes, std::string& reason);
    // The rules of this build: a hash of the sources that decide a game.
    static uint32_t BuildRules();
    // The frame clock at the end: StartMillis and every delta, wrapping.
    int32_t EndMillis() const;

    bool operator==(const TRecording&) const = default;
};
