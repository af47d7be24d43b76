#pragma once
// A gift: hangs on its sled until released, then falls and lands.

class TSled;

class TGift {
  public:
    int Color = 0;
    double x = 0;
    double y = 0;
    double xSpeed = 0;
    double ySpeed = 0;
    TSled* Sled = nullptr;
    double Bonus = 0;
};
