#pragma once
// The light string of one house.

class TLight {
  public:
    int Color = 0; // palette index shown by the light
    int Bonus = 0; // 1 = marked: changed since the last pattern bonus
};
