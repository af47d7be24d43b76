#pragma once
// A rising score pop-up. Creating one is the only place points are added to the game, so
// every point a player earns is shown.
#include <cstdint>
#include <memory>

class TScore {
  public:
    static int Reset();
    // Adds score to GameScore and shows it rising from 15 pixels above (x, y).
    static std::shared_ptr<TScore> Create(int x, double y, int score);
    static int Control();

    // Moves and draws the pop-up, or removes it once its time is over.
    int Draw();

    int x = 0;
    double y = 0;
    int Score = 0;
    int32_t Time = 0; // clock time at which the pop-up is gone
};
