#pragma once
// Shared objects and number tables of the play field, created once at start-up.
#include <array>
#include <cstdint>
#include <memory>

#include "field/TColor.h"
#include "field/TCrater.h"
#include "field/TGift.h"
#include "field/TLight.h"
#include "field/TScore.h"
#include "field/TSled.h"
#include "field/TSmoke.h"
#include "platform/TImage.h"
#include "platform/TList.h"

extern std::array<TColor, 6> Palette;              // the six colours, red to magenta
extern ImageRef CraterImage;                       // landing mark in the snow
extern std::unique_ptr<TList<TCrater>> CraterList; // landing marks, oldest first
extern ImageRef GiftImage;                         // gift box, tinted with its colour
extern std::unique_ptr<TList<TGift>> GiftList;     // gifts hanging and falling
extern ImageRef LightImage;                        // five light strings, one cell a house
extern std::array<int32_t, 5> LightBonusY;         // y of the bonus pop-up over each light
extern std::array<TLight, 5> Lights;               // the lights of houses 0 to 4
extern ImageRef SymbolImage;                       // the colour help's tags, one a colour
extern std::unique_ptr<TList<TScore>> ScoreList;   // rising score pop-ups
extern ImageRef SledImage;                         // sled animation, 6 cells of 64 x 32
extern std::array<int32_t, 5> TrackUsed;           // 1 while a sled flies on the track
extern std::unique_ptr<TList<TSled>> SledList;     // sleds in the sky, in launch order
extern int SledCount;                              // sleds in SledList, 0 to 4
extern int32_t SledNextMillis;                     // clock time of the next launch attempt
extern ImageRef SmokeImage;                        // four smoke puffs
extern std::unique_ptr<TList<TSmoke>> SmokeList;   // living puffs, oldest first
extern std::array<int32_t, 5> SmokeNextMillis;     // per house, time of its next puff
extern const std::array<int32_t, 5> ChimneyX;      // chimney x of each house
extern const std::array<int32_t, 5> ChimneyY;      // chimney y of each house
