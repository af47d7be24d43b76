#pragma once
// The light string of one house. Its colour is the colour of gift the house wants; a hit
// changes it and marks it, and five marked lights that read the same from both ends pay a
// bonus.

// What a pattern of the five lights pays per house.
constexpr int PATTERN_ALL_SAME = 100;    // A-A-A-A-A
constexpr int PATTERN_ALTERNATING = 50;  // A-B-A-B-A
constexpr int PATTERN_CENTRE_ODD = 20;   // A-A-B-A-A
constexpr int PATTERN_ENDS_ODD = 20;     // A-B-B-B-A
constexpr int PATTERN_ALL_MIRRORED = 10; // A-B-C-B-A

class TLight {
  public:
    // Makes the five lights, unlit and unmarked.
    static int Init();
    // Every light takes a random colour and is marked: a new game.
    static int Reset();
    // 1 when a light from first to last (inclusive) shows the colour.
    static int IsOn(int color, int first, int last);
    // The bonus the lights are worth now, or 0; paying it clears the marks.
    static int Patterns();
    static int TurnOffBonus();
    // The five strings, added to what is drawn.
    static int Draw();

    // A random colour other than except (-1: any), and the mark.
    int TurnOn(int except);
    // Another colour than the present one, and the mark.
    int Change();

    int Color = 0; // palette index shown by the light
    int Bonus = 0; // 1 = marked: changed since the last pattern bonus
};
