#pragma once
// A gift: hangs on its sled until released, then falls under gravity with the sled's speed
// and lands. On the house whose light shows its colour it scores; anywhere else it costs
// an order.
#include <memory>

class TSled;

class TGift {
  public:
    // Centres the gift's picture and clears the gifts of the last game.
    static int Reset();
    // The gift for a sled whose speed, track and position are set: in a colour that one of
    // the four lights ahead of the sled shows.
    static std::shared_ptr<TGift> Create(TSled& sled);
    static int Control();
    // The colour help's tags of the gifts drawn since Control, in one pass after the sleds so
    // that no sled on another track covers a tag.
    static int DrawTags();

    // Moves the gift, lands it, and draws it (in its landing frame too).
    int Draw();
    // Once below the ground line: a crater, then points or a lost order, and the gift is gone.
    int Impact();

    int Color = 0;         // palette index
    double x = 0;          // centre
    double y = 0;          // centre
    double xSpeed = 0;     // the sled's launch speed, px/ms
    double ySpeed = 0;     // px/ms downwards; 0 while attached
    TSled* Sled = nullptr; // the sled carrying it, or null once released
    double Bonus = 0;      // height factor of the sled's track, 1.0 to 1.2
};
