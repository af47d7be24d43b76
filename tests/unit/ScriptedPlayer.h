#pragma once
// A scripted player for whole-game replays and benchmarks: once a frame, before the frame
// reads its input, it looks at the sleds and clicks one whose gift would land on the house
// that wants its colour; now and then it drops a gift anywhere, so orders are lost too.
#include <cstdint>

class ScriptedPlayer {
  public:
    // Every missEvery-th sled that would not score is clicked all the same (0: never).
    explicit ScriptedPlayer(int missEvery = 3) : MissEvery(missEvery) {}

    // Queues at most one click for the coming frame (which lasts frameMillis).
    void Act(int32_t frameMillis = 10);

    int Clicks = 0;
    bool Finger = false; // taps with the first finger instead of clicking

  private:
    int MissEvery;
    int Chances = 0;
};

// Where a gift released in the coming frame would land, for a frame length that stays the
// same: it moves with its sled in that frame, then falls.
double PredictedLandingX(double giftX, double giftY, double xSpeed, int32_t frameMillis);
