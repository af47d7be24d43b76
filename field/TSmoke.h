#pragma once
// One puff of chimney smoke. Every house whose light is marked smokes, so the player sees
// which houses still count towards the next pattern bonus. A puff grows, turns, drifts up,
// fades in and out over 4000 ms.
#include <cstdint>

class TSmoke {
  public:
    static constexpr int32_t LIFE = 4000; // ms from emission to removal

    // Centres the puff picture; the smoke is never cleared, not even by a new game.
    static int Init();
    static int Emit(int x, int y);
    // Emits from the marked chimneys, then moves and draws every puff.
    static int Control();

    // Moves and draws the puff, or removes it at the end of its life.
    int Draw();

    double x = 0; // centre, in the front layer's coordinates
    double y = 0;
    double Angle = 0;    // degrees
    double Rotation = 0; // degrees per frame; also the sideways drift
    int Frame = 0;       // cell of the puff picture, fixed for its life
    int32_t Time = 0;    // clock time of its emission
};
