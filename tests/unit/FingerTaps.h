#pragma once
// A finger's taps at sleds, to measure how often a tap hits what it aims at on a screen of a
// given size. The model: a tap aims at the middle of a sled and lands off it by a 2-D
// Gaussian of SIGMA_CSS CSS pixels in each axis, independently. The sleds are still while
// tapped (a finger's aim ahead of a moving sled is left out). Each tap is a frame of a real
// practice game (Replay) in a window of the screen's size in CSS pixels: the sky emptied,
// one to four loaded sleds put on tracks of their own at places drawn at random, one of
// them aimed at; a hit is that sled's gift, and no other, released in that frame.
#include <cstdint>
#include <string>

namespace FingerTaps {

// The spread of a finger's tap around its aim, per axis: 10 CSS px (2.6 mm at 96 CSS px to
// the inch). A choice of this game's, not a figure from a study: with the sled's exact
// rectangle it gives the 68 % that play-testing found on a phone held sideways.
constexpr double SIGMA_CSS = 10;

struct TScreen {
    std::string Name;
    int Width, Height; // CSS pixels
};
inline const TScreen PORTRAIT{"portrait 390x844", 390, 844};
inline const TScreen LANDSCAPE{"landscape 844x390", 844, 390};
inline const TScreen TABLET{"tablet 1180x820", 1180, 820};

struct TResult {
    int Taps = 0;
    int Hits = 0;
    double Rate() const { return Taps ? double(Hits) / Taps : 0; }
};

// Taps as a finger gives them (true), or the same points clicked with a mouse, which a tap
// was before a finger's margin: only the sled's exact rectangle counts.
TResult Measure(const TScreen& screen, bool finger, int taps, uint32_t seed);

} // namespace FingerTaps
