#pragma once
// A sled crossing the sky on one of five tracks with a gift hanging on it. A click on it, or
// a finger's tap near it, releases the gift; an empty sled speeds up and leaves, a loaded one
// takes its gift away.
#include <cstdint>

class TGift;

class TSled {
  public:
    // Empties the sky; the first sled is due 2000 ms later.
    static int Reset();
    // Launches a sled on a free track every 2000 ms while fewer than four fly.
    static int Start();
    // Puts a new sled in the sky on a free track: listed, counted, the track taken, its
    // animation starting now. The caller gives it its place, speed and gift.
    static TSled& Launch(int track);
    static int Control();

    // Moves, animates and draws the sled; releases its gift on a click and leaves the sky
    // beyond either edge.
    int Draw();
    // How far a point of the picture lies from the sled's rectangle (0 on it).
    double DistanceTo(int pointX, int pointY) const;
    // Lets the gift fall.
    void Release();

    int Frame = 0;         // cell of the sled picture, 0 to 5
    int32_t FrameTime = 0; // clock time at which the next cell is due
    double x = 0;          // left edge of the picture, whichever way the sled flies
    double Speed = 0;      // pixels per millisecond, negative to the left; never 0
    int Track = 0;
    TGift* Gift = nullptr; // the gift it carries, owned by GiftList
};
