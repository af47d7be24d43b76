#pragma once
// The mark a landing gift leaves in the snow; it stays 5000 ms and fades in its last 2000.
#include <cstdint>
#include <memory>

class TCrater {
  public:
    // Centres the mark's picture and clears the marks of the last game.
    static int Reset();
    static std::shared_ptr<TCrater> Create(int x);
    // Draws every mark, sinking with the front layer.
    static int Control();

    // Draws the mark, or removes it once its time is over.
    int Draw();

    int x = 0;
    int32_t Time = 0; // clock time at which the mark is gone
};
